// Reads an extended dialog template from the program's resources, as the
// platform would build the dialog from it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct Template_Item {
  DWORD style;
  DWORD ex_style;
  short x, y, cx, cy;
  int id;                  // -1 for the platform's static identifier
  std::wstring class_name; // in capitals; predefined classes by name: "BUTTON", "EDIT", ...
  std::wstring text;
  int text_resource; // a resource number in place of a text (an icon), else -1
};

struct Dialog_Template {
  bool found = false;
  bool extended = false;
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::wstring caption;
  WORD point_size = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::wstring font;
  LANGID language = 0;
  std::vector<Template_Item> items;
};

// Template `id` in the Korean language of the executable's resources.
Dialog_Template load_dialog_template(int id);
