/*
 * Finds how many columns the output has, asking COLUMNS first and the system next, with 0 for not
 * known.
 */
#include "terminal.h"

#include "model/text.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace veltrane::cli {

std::size_t columns_from_environment(const char *columns) {
  if (columns == nullptr) return 0;
  const auto number = parse_int32(columns);
  return number && *number > 0 ? static_cast<std::size_t>(*number) : 0;
}

std::size_t output_width() {
  // A 0 counts as false, so an unusable COLUMNS falls through to the system.
  if (const std::size_t columns = columns_from_environment(std::getenv("COLUMNS"))) return columns;
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Left and Right are both inside the window: 0 to 119 is 120 columns.
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
  // One call, which fails where standard output is no terminal.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) return size.ws_col;
#endif
  return 0;
}

} // namespace veltrane::cli
