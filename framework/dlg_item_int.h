// How the text of a field reads as a whole number: the platform's documented rule
// for a dialog item's signed integer, applied by the framework itself, so that a
// field reads the same on Windows and under Wine.
#pragma once

#include <optional>
#include <string_view>

// Leading blanks are skipped, one minus sign may follow, and the decimal digits
// after it, up to the first other character, are the number; whatever follows
// them is ignored. A text without a digit there, or a number outside the signed
// 32-bit range, does not translate.
//
// The blanks are the space and the tab: what a single-line field can hold in
// front of a number (a tab comes with a value pasted from a spreadsheet). A line
// break cannot stand in such a field, and other spaces are no blanks to the rule.
std::optional<int> ParseDlgItemInt(std::wstring_view text);
