// The dialog templates of the input window and the About box, read back from
// the executable's resources, and the identifiers of resource.h.
#include "core/attack_table.h"
#include "tests/ui/dialog_template.h"
#include "tests/ui/modal_steps.h"
#include "ui/resource.h"
#include "version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares hand-written tables of expected controls with dialog templates parsed from resources,
// then checks the identifiers, menu text, icon group, version block and manifest. A table row
// carries a kind, which style_of turns into a window class and style bits, and expect_rows walks
// table and template in step, so the tables must keep template order. The two template tests share
// these helpers. The resource tests go straight to the Win32 resource and version calls on the
// running process's own executable, so that executable must have the resources linked in.
enum class Kind { Group, Label, Field, List, Push, FirstRadio, Radio, Icon, NoPrefixLabel, DefaultPush };

struct Kind_Style {
  const wchar_t *class_name;
  // expect_rows adds these two bits before comparing, so a style listed here must leave them out
  // of its reasoning.
  DWORD style; // besides WS_CHILD | WS_VISIBLE
};

// Styles are compared for equality, not as a mask, so an extra or a lost bit in the template fails
// the row.
Kind_Style style_of(Kind kind) {
  switch (kind) {
  case Kind::Group: return {L"BUTTON", BS_GROUPBOX};
  case Kind::Label: return {L"STATIC", SS_LEFT | WS_GROUP};
  case Kind::Field: return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
  // The height of a drop-down combo box in a template covers its opened list, which is why the
  // rows give 30 or 88 units rather than the height of the edit line.
  case Kind::List: return {L"COMBOBOX", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP};
  case Kind::Push: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
  // WS_GROUP starts a radio group that runs until the next control with WS_GROUP. IDC_DUAL_SWORD
  // opens it and IDC_DUAL_SPEAR, the next row, joins it, so checking one clears the other.
  case Kind::FirstRadio: return {L"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP};
  case Kind::Radio: return {L"BUTTON", BS_AUTORADIOBUTTON};
  case Kind::Icon: return {L"STATIC", SS_ICON};
  // SS_NOPREFIX makes an ampersand in the text appear as itself instead of underlining the next
  // character.
  case Kind::NoPrefixLabel: return {L"STATIC", SS_LEFT | SS_NOPREFIX | WS_GROUP};
  case Kind::DefaultPush: return {L"BUTTON", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP};
  }
  // Reached only by a value outside the enumerators, since each of them has a case above. The
  // empty class name then matches no real control.
  return {L"", 0};
}

// A text of null marks a text whose wording is ours: only its first character is fixed.
struct Row {
  Kind kind;
  int id;
  // Position and size in dialog units, relative to the dialog's client area, as the template
  // stores them. They scale with the dialog font and are not pixels.
  short x, y, cx, cy;
  const wchar_t *text;
};

// The identifier of controls the program does not address. Many rows share it, so the identifier
// test skips it when it gathers the template's identifiers.
constexpr int none = -1;
const wchar_t *const ours = nullptr;

// clang-format off
const Row input_window_rows[] = {
    {Kind::Group,      none,                  7,   3, 110, 98, L"기본 정보"},
    {Kind::Label,      none,                 14,  16,  26,  8, L"공격력 :"},
    {Kind::Label,      none,                 14,  34,  26,  8, L"밸런스 :"},
    {Kind::Label,      none,                  8,  85,  35,  8, L"추가 피해 :"},
    {Kind::Label,      none,                 18,  51,  22,  8, L"의 지 :"},
    {Kind::Label,      none,                 18,  68,  22,  8, L"민 첩 :"},
    {Kind::Field,      IDC_ATTACK,           46,  13,  67, 14, L""},
    {Kind::Field,      IDC_BALANCE,          46,  31,  67, 14, L""},
    {Kind::Field,      IDC_WILL,             46,  48,  67, 14, L""},
    {Kind::Field,      IDC_AGILITY,          46,  65,  67, 14, L""},
    {Kind::Field,      IDC_EXTRA_DAMAGE,     46,  83,  67, 14, L""},
    {Kind::Group,      none,                123,   3, 241, 98, L"듀얼소드 / 듀얼스피어 스킬랭크"},
    {Kind::Label,      none,                127,  16,  54,  8, L"<< 듀얼소드 >>"},
    {Kind::Label,      none,                133,  34,  42,  8, L"거트 스팅어 :"},
    {Kind::Label,      none,                133,  51,  42,  8, L"베어 블로어 :"},
    {Kind::Label,      none,                127,  67,  49,  8, L"사우전드 니들 :"},
    {Kind::List,       IDC_GUT_STINGER,     180,  32,  48, 30, L""},
    {Kind::List,       IDC_BEAR_BLOWER,     180,  48,  48, 30, L""},
    {Kind::List,       IDC_THOUSAND_NEEDLE, 180,  64,  48, 30, L""},
    {Kind::Label,      none,                235,  16,  60,  8, L"<< 듀얼스피어 >>"},
    {Kind::Label,      none,                247,  34,  42,  8, L"문 스플리터 :"},
    {Kind::List,       IDC_MOON_SPLITTER,   294,  32,  48, 30, L""},
    {Kind::Group,      none,                  7, 105, 226, 79, L"공통 스킬랭크"},
    {Kind::Label,      none,                 17, 123,  49,  8, L"컴뱃 마스터리 :"},
    {Kind::List,       IDC_COMBAT_MASTERY,   71, 121,  48, 30, L""},
    {Kind::List,       IDC_SMASH_MASTERY,    71, 137,  48, 30, L""},
    {Kind::List,       IDC_CRITICAL_HIT,     71, 153,  48, 30, L""},
    {Kind::List,       IDC_WINDMILL,         71, 169,  48, 30, L""},
    {Kind::Label,      none,                 11, 140,  56,  8, L"스매시 마스터리 :"},
    {Kind::Label,      none,                 17, 156,  49,  8, L"크리티컬 히트 :"},
    {Kind::Label,      none,                 40, 171,  26,  8, L"윈드밀 :"},
    {Kind::Label,      none,                127, 123,  49,  8, L"글라이딩 퓨리 :"},
    {Kind::List,       IDC_GLIDING_FURY,    181, 121,  48, 30, L""},
    {Kind::Label,      none,                127, 139,  49,  8, L"라이트닝 퓨리 :"},
    {Kind::List,       IDC_LIGHTNING_FURY,  181, 137,  48, 30, L""},
    {Kind::Label,      none,                127, 155,  48,  8, L"SP 퓨리 NO.7 :"},
    {Kind::List,       IDC_SP_FURY_NO7,     181, 153,  48, 30, L""},
    {Kind::Group,      none,                239, 107, 125, 48, L"몬스터 정보"},
    {Kind::Label,      none,                243, 123,  26,  8, L"대상체 :"},
    {Kind::List,       IDC_TARGET,          242, 136, 118, 88, L""},
    {Kind::Push,       IDC_CALCULATE,       290, 159,  74, 27, L"데미지 계산 시작"},
    {Kind::FirstRadio, IDC_DUAL_SWORD,      241, 161,  43, 10, L"듀얼소드"},
    {Kind::Radio,      IDC_DUAL_SPEAR,      241, 173,  45, 10, L"듀얼스피어"},
    {Kind::List,       IDC_DOUBLE_CRESCENT, 180,  80,  48, 30, L""},
    {Kind::Label,      none,                127,  82,  49,  8, L"더블 크레센트 :"},
    {Kind::Push,       IDC_RANK_MAX,        241,  49, 114, 47, L"랭크 최대 설정"},
    {Kind::Label,      none,                 11, 191, 121,  8, ours},
    {Kind::Label,      none,                146, 191,  82,  8, ours},
    {Kind::Label,      none,                239, 192, 110,  8, ours},
};

// The icon's empty text is not compared, because expect_rows checks the resource number for that
// kind. The third row has free wording and need only be non-empty.
const Row about_box_rows[] = {
    {Kind::Icon,          none,  14, 14,  21, 20, L""},
    {Kind::NoPrefixLabel, none,  42, 14, 114,  8, L"Veltrane, 버전 1.0"},
    {Kind::Label,         none,  42, 26, 114,  8, ours},
    {Kind::DefaultPush,   IDOK, 113, 41,  50, 14, L"확인"},
};
// clang-format on

void expect_rows(const Dialog_Template &t, const Row *rows, std::size_t count) {
  // Stops here on a mismatch because the loop indexes the template's items by table position. An
  // ASSERT leaves only this helper, so the calling test still goes on to its next statement.
  ASSERT_EQ(t.items.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const Row &row = rows[i];
    const Template_Item &item = t.items[i];
    // Counts from one, so a failure in rows[0] is reported as "control 1".
    SCOPED_TRACE("control " + std::to_string(i + 1));
    const Kind_Style expected = style_of(row.kind);
    EXPECT_EQ(item.class_name, expected.class_name);
    EXPECT_EQ(item.style, expected.style | WS_CHILD | WS_VISIBLE) << std::hex << item.style;
    EXPECT_EQ(item.ex_style, 0u);
    EXPECT_EQ(item.id, row.id);
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    // An icon control names its image by resource number in place of a caption, so this kind is
    // tested before the text is looked at.
    if (row.kind == Kind::Icon) {
      EXPECT_EQ(item.text_resource, IDR_MAINFRAME);
    } else if (row.text == ours) {
      // A failure here leaves the loop, and the rows after it go unchecked in that run.
      ASSERT_FALSE(item.text.empty());
    } else {
      EXPECT_EQ(narrow(item.text), narrow(row.text));
    }
  }
}

TEST(Templates, InputWindow) {
  const Dialog_Template t = load_dialog_template(IDD_VELTRANE_DIALOG);
  ASSERT_TRUE(t.found) << "no Korean template 102";
  ASSERT_TRUE(t.extended);
  EXPECT_EQ(t.style, DWORD{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                           DS_FIXEDSYS});
  EXPECT_EQ(t.ex_style, DWORD{WS_EX_APPWINDOW});
  EXPECT_EQ(t.cx, 371);
  EXPECT_EQ(t.cy, 209);
  EXPECT_EQ(t.caption, L"Veltrane");
  EXPECT_EQ(t.font, L"MS Shell Dlg");
  EXPECT_EQ(t.point_size, 9);
  EXPECT_EQ(t.weight, 400);
  EXPECT_EQ(t.italic, 0);
  // Rows 46 to 48 of the table, counted from zero, are the last three and have free wording. The
  // loop below starts at that index, so a control added before them means moving the 46 too.
  expect_rows(t, input_window_rows, std::size(input_window_rows));
  // The credits open with the reference mark.
  for (std::size_t i = 46; i < t.items.size(); ++i)
    EXPECT_EQ(t.items[i].text.substr(0, 1), L"※");
}

TEST(Templates, AboutBox) {
  const Dialog_Template t = load_dialog_template(IDD_ABOUTBOX);
  ASSERT_TRUE(t.found) << "no Korean template 100";
  ASSERT_TRUE(t.extended);
  // Unlike the input window, this style has no WS_VISIBLE, and the extended style is zero.
  EXPECT_EQ(t.style, DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS});
  EXPECT_EQ(t.ex_style, 0u);
  EXPECT_EQ(t.cx, 170);
  EXPECT_EQ(t.cy, 62);
  EXPECT_EQ(t.caption, L"Veltrane 정보");
  EXPECT_EQ(t.font, L"MS Shell Dlg");
  EXPECT_EQ(t.point_size, 9);
  expect_rows(t, about_box_rows, std::size(about_box_rows));
}

TEST(Templates, InputWindowIdentifiersAreDistinctAndComplete) {
  // Every identifier resource.h gives the input window.
  const std::vector<int> ids = {
      IDC_ATTACK,         IDC_BALANCE,         IDC_WILL,         IDC_AGILITY,
      IDC_EXTRA_DAMAGE,   IDC_GUT_STINGER,     IDC_BEAR_BLOWER,  IDC_THOUSAND_NEEDLE,
      IDC_MOON_SPLITTER,  IDC_DOUBLE_CRESCENT, IDC_CALCULATE,    IDC_RANK_MAX,
      IDC_COMBAT_MASTERY, IDC_SMASH_MASTERY,   IDC_CRITICAL_HIT, IDC_WINDMILL,
      IDC_GLIDING_FURY,   IDC_LIGHTNING_FURY,  IDC_SP_FURY_NO7,  IDC_TARGET,
      IDC_DUAL_SWORD,     IDC_DUAL_SPEAR};
  // A set drops repeats: if two of the 22 names had the same value, it would hold 21 and the sizes
  // would differ.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "two controls share an identifier";
  for (int id : ids)
    EXPECT_TRUE(id >= 1001 && id <= 1108) << id;

  const Dialog_Template t = load_dialog_template(IDD_VELTRANE_DIALOG);
  // A multiset keeps repeats, so the comparison fails when the template uses one identifier on two
  // controls, and also when it lacks a listed one or has one not listed.
  std::multiset<int> in_template;
  for (const Template_Item &item : t.items)
    if (item.id != -1) in_template.insert(item.id);
  EXPECT_EQ(in_template, std::multiset<int>(ids.begin(), ids.end()));

  // The resources the program loads by number are distinct too.
  const std::set<int> resources = {IDD_ABOUTBOX,  IDS_ABOUTBOX, IDD_VELTRANE_DIALOG,
                                   IDR_MAINFRAME, IDD_RESULT,   IDD_SPEAR_RESULT};
  // Dialogs, strings and icons are looked up by type as well as number, so Windows would accept a
  // shared number. This asks for more: six different values.
  EXPECT_EQ(resources.size(), 6u);
}

TEST(Resources, AboutItemTextAndIconGroup) {
  wchar_t text[64] = {};
  // LoadStringW returns the number of characters copied, and zero when there is no such string.
  // The 64 counts characters, not bytes. After a failure the zeroed buffer compares as an empty
  // string.
  EXPECT_GT(::LoadStringW(::GetModuleHandleW(nullptr), IDS_ABOUTBOX, text, 64), 0);
  EXPECT_STREQ(text, L"Veltrane 정보(&A)...");
}

TEST(Resources, IconGroupHoldsThreeSizesInThreeDepths) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC group =
      ::FindResourceW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
  ASSERT_NE(group, nullptr);
  // The pointer leads into the loaded module itself, so there is nothing to free and it stays
  // valid while the executable runs.
  const auto *data = static_cast<const BYTE *>(::LockResource(::LoadResource(module, group)));
  // The group directory: three words, then 14 bytes per image.
  WORD count;
  // The count is the third word, at byte 4. It is copied out with memcpy, as is the bit depth
  // below, so the reads need no aligned address.
  std::memcpy(&count, data + 4, sizeof count);
  std::set<std::pair<int, int>> images;
  for (WORD i = 0; i < count; ++i) {
    // Image 2 starts at 6 + 14 * 2 = 34, with its width at byte 34, its height at 35 and its bit
    // depth at 40.
    const BYTE *entry = data + 6 + 14 * i;
    WORD bits;
    std::memcpy(&bits, entry + 6, sizeof bits);
    images.insert({entry[0], bits});
    EXPECT_EQ(entry[0], entry[1]) << "a square image";
  }
  // The set alone would hide an image listed twice. Nine entries and nine distinct pairs together
  // mean each size and depth occurs once.
  EXPECT_EQ(count, 9);
  EXPECT_EQ(images, (std::set<std::pair<int, int>>{
                        {48, 4}, {48, 8}, {48, 24}, {32, 4}, {32, 8}, {32, 24}, {16, 4}, {16, 8}, {16, 24}}));
}

// Looks up one named string in the version block. The path holds language 0x0412 and code page
// 0x03b5, which is 949, the same pair the Translation entry must give. The value found lies inside
// info, and the returned string is a copy of it. A failed lookup gives "(missing)", which shows up
// readably in a failed comparison.
std::wstring version_string(const std::vector<BYTE> &info, const wchar_t *name) {
  wchar_t *value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\041203b5\\") + name;
  if (!::VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) ||
      value == nullptr)
    return L"(missing)";
  return value;
}

TEST(Resources, VersionIsKoreanCodePage949AndNamesTheExecutable) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // The size is zero when the executable has no version resource, which leaves the vector empty
  // for the check below.
  std::vector<BYTE> info(::GetFileVersionInfoSizeW(path, nullptr));
  ASSERT_FALSE(info.empty()) << "no version resource";
  ASSERT_TRUE(::GetFileVersionInfoW(path, 0, static_cast<DWORD>(info.size()), info.data()));

  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
  // The project's one version number, as the build gives it.
  constexpr DWORD version_ms = (DWORD{VELTRANE_VERSION_MAJOR} << 16) | VELTRANE_VERSION_MINOR;
  constexpr DWORD version_ls = (DWORD{VELTRANE_VERSION_PATCH} << 16) | VELTRANE_VERSION_TWEAK;
  EXPECT_EQ(fixed->dwFileVersionMS, version_ms);
  EXPECT_EQ(fixed->dwFileVersionLS, version_ls);
  EXPECT_EQ(fixed->dwProductVersionMS, version_ms);
  EXPECT_EQ(fixed->dwProductVersionLS, version_ls);
  // The mask says which flag bits are meaningful. With all six valid and none set, the file is not
  // marked as a debug, prerelease, patched or private build.
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, DWORD{VOS__WINDOWS32});
  EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});

  // Mirrors one entry of the Translation value as it lies in memory, so the language must stay
  // before the code page.
  struct Translation {
    WORD language;
    WORD code_page;
  } *translation = nullptr;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void **>(&translation), &length));
  // One pair takes 4 bytes. A second language in the resource would make it 8 and fail here.
  ASSERT_EQ(length, sizeof(Translation));
  EXPECT_EQ(translation->language, 0x0412);
  EXPECT_EQ(translation->code_page, 949);

  // The empty wide literal joins the version macro's narrow literal and makes the whole string
  // wide. This works only while the macro expands to a string literal.
  EXPECT_EQ(version_string(info, L"FileVersion"), L"" VELTRANE_VERSION);
  EXPECT_EQ(version_string(info, L"ProductVersion"), L"" VELTRANE_VERSION);
  EXPECT_EQ(version_string(info, L"InternalName"), L"Veltrane.exe");
  EXPECT_EQ(version_string(info, L"OriginalFilename"), L"Veltrane.exe");
  // Their wording is left open; the test asks only that the lookup succeeds.
  for (const wchar_t *placeholder : {L"CompanyName", L"FileDescription", L"LegalCopyright", L"ProductName"})
    EXPECT_NE(version_string(info, placeholder), L"(missing)") << narrow(placeholder);
}

TEST(Resources, ManifestAsksForCommonControlsSixForThisProcessor) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  // An executable's own manifest has resource number 1.
  HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
  ASSERT_NE(resource, nullptr);
  const auto *data = static_cast<const char *>(::LockResource(::LoadResource(module, resource)));
  // The resource need not end in a null character, so its length comes from SizeofResource.
  const std::string manifest(data, ::SizeofResource(module, resource));
  // A 64-bit program whose dependency names another processor does not start.
  const std::string architecture =
      sizeof(void *) == 8 ? "processorArchitecture=\"amd64\"" : "processorArchitecture=\"x86\"";
  // The parts are matched as literal text, so the manifest must keep this attribute order, spacing
  // and double quotes, even where other XML would mean the same.
  for (const std::string &part :
       {std::string("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), architecture,
        std::string("level=\"asInvoker\" uiAccess=\"false\""), std::string("language=\"*\"")})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

} // namespace
