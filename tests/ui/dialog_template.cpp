/*
 * Decodes an extended dialog template, byte by byte, into a plain structure that tests can
 * compare. The loader finds the Korean resource and hands its bytes to a reader that keeps one
 * moving position, so the fields must be read in exactly the order the format stores them,
 * unwanted ones included. After the header and the optional font come the controls, each starting
 * on a four-byte boundary. A resource that cannot be found or loaded gives a result with found
 * false.
 */
#include "tests/ui/dialog_template.h"

#include <cstring>
#include <cwctype>

namespace {

class Reader {
public:
  explicit Reader(const BYTE *data) : m_start(data), m_at(data) {}

  WORD word() {
    // Copied with memcpy because the position need not be aligned for the type.
    WORD w;
    std::memcpy(&w, m_at, sizeof w);
    m_at += sizeof w;
    return w;
  }
  DWORD dword() {
    DWORD d;
    std::memcpy(&d, m_at, sizeof d);
    m_at += sizeof d;
    return d;
  }
  short coordinate() { return static_cast<short>(word()); }
  BYTE byte() { return *m_at++; }
  std::wstring string() {
    std::wstring s;
    // The terminating zero is consumed too, leaving the position on the next field.
    for (WORD c = word(); c != 0; c = word())
      s.push_back(static_cast<wchar_t>(c));
    return s;
  }
  // A text or a resource number (0xFFFF, number); `number` is -1 for a text.
  std::wstring string_or_number(int *number) {
    // Looks at the first word without moving, since for a text that word is its first character
    // and string() must still read it.
    WORD first;
    std::memcpy(&first, m_at, sizeof first);
    *number = -1;
    if (first == 0xFFFF) {
      word();
      *number = word();
      return {};
    }
    return string();
  }
  // Padding counts from the start of the template: offset 30 moves to 32, and 32 stays.
  void align() {
    while ((m_at - m_start) % 4 != 0)
      ++m_at;
  }
  void skip(std::size_t bytes) { m_at += bytes; }

private:
  const BYTE *m_start;
  const BYTE *m_at;
};

std::wstring predefined_class(int number) {
  switch (number) {
  case 0x80: return L"BUTTON";
  case 0x81: return L"EDIT";
  case 0x82: return L"STATIC";
  case 0x83: return L"LISTBOX";
  case 0x84: return L"SCROLLBAR";
  case 0x85: return L"COMBOBOX";
  }
  // Other numbers stay recognisable: 0x86 gives "#134".
  return L"#" + std::to_wstring(number);
}

} // namespace

Dialog_Template load_dialog_template(int id) {
  Dialog_Template t;
  const LANGID korean = MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT);
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC resource =
      ::FindResourceExW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */, MAKEINTRESOURCEW(id), korean);
  if (resource == nullptr) return t;
  const auto *data = static_cast<const BYTE *>(::LockResource(::LoadResource(module, resource)));
  if (data == nullptr) return t;
  t.found = true;
  t.language = korean;
  Reader r(data);
  const WORD version = r.word();
  const WORD signature = r.word();
  t.extended = version == 1 && signature == 0xFFFF;
  // The rest of the layout holds for extended templates alone; here found is true and extended
  // false.
  if (!t.extended) return t;
  r.dword(); // help id
  t.ex_style = r.dword();
  t.style = r.dword();
  const WORD count = r.word();
  t.x = r.coordinate();
  t.y = r.coordinate();
  t.cx = r.coordinate();
  t.cy = r.coordinate();
  int number;
  r.string_or_number(&number); // menu
  r.string_or_number(&number); // window class
  t.caption = r.string();
  // The font fields are present only when the style asks for a font; reading them otherwise would
  // swallow the first control.
  if (t.style & (DS_SETFONT | DS_SHELLFONT)) {
    t.point_size = r.word();
    t.weight = r.word();
    t.italic = r.byte();
    t.charset = r.byte();
    t.font = r.string();
  }
  for (WORD i = 0; i < count; ++i) {
    r.align();
    Template_Item item{};
    r.dword(); // help id
    item.ex_style = r.dword();
    item.style = r.dword();
    item.x = r.coordinate();
    item.y = r.coordinate();
    item.cx = r.coordinate();
    item.cy = r.coordinate();
    item.id = static_cast<int>(r.dword());
    item.class_name = r.string_or_number(&number);
    if (number != -1) item.class_name = predefined_class(number);
    // Class names do not depend on case.
    for (wchar_t &c : item.class_name)
      c = static_cast<wchar_t>(std::towupper(c));
    item.text = r.string_or_number(&item.text_resource);
    // The inner call moves past the length word first, then skip() passes over that many bytes.
    r.skip(r.word()); // creation data
    t.items.push_back(item);
  }
  return t;
}
