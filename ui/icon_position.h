// Where a minimised window draws its icon: centred in the client area, the odd
// pixel going right and down, in int arithmetic whose division truncates toward
// zero (so an icon wider than the client area by one or two pixels sits at 0).
#pragma once

#include <windows.h>

constexpr int CentredIconOffset(int clientExtent, int iconExtent) {
  return (clientExtent - iconExtent + 1) / 2;
}

constexpr POINT MinimisedIconOrigin(const RECT &client, int iconWidth, int iconHeight) {
  return {CentredIconOffset(client.right - client.left, iconWidth),
          CentredIconOffset(client.bottom - client.top, iconHeight)};
}
