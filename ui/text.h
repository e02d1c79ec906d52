// The model's texts are UTF-8; the windows take UTF-16.
#pragma once

#include <string>
#include <string_view>

// Converts UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::wstring ToWide(std::string_view utf8);
