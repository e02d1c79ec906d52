// Where a minimised window draws its icon: centred in the client area, the odd
// pixel going right and down, in int arithmetic whose division truncates toward
// zero (so an icon wider than the client area by one or two pixels sits at 0).
#pragma once

#include <windows.h>

constexpr int centred_icon_offset(int client_extent, int icon_extent) {
  return (client_extent - icon_extent + 1) / 2;
}

constexpr POINT minimised_icon_origin(const RECT &client, int icon_width, int icon_height) {
  return {centred_icon_offset(client.right - client.left, icon_width),
          centred_icon_offset(client.bottom - client.top, icon_height)};
}
