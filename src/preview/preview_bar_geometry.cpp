/*
 * Computes the bar's width limit, size and origin as pure functions without shared state. They
 * chain: the limit caps the size, and the size is needed to centre and clamp the origin.
 */
#include "preview/preview_bar_geometry.h"

#include <algorithm>

namespace brellow {

double previewBarMaxWidth(std::optional<Size> mainScreenSize) {
  return mainScreenSize ? kPreviewBarScreenShare * mainScreenSize->width
                        : kPreviewBarWidthWithoutScreen;
}

Size previewBarSize(int windowCount, double maxWidth) {
  // Three windows give 3 × 184 - 8 + 40 = 584. Eight give 1504, which a 1440-point screen cuts to
  // 1368.
  const double natural =
      windowCount * kPreviewBarSlotWidth - kPreviewBarCardGap + 2 * kPreviewBarSidePadding;
  return {std::min(maxWidth, natural), kPreviewBarHeight};
}

ScreenPoint previewBarOrigin(GlobalPoint anchor, Size size, std::optional<Size> mainScreenSize,
                             DockPosition edge, double dockThickness) {
  if (!mainScreenSize) return kPreviewBarOriginWithoutScreen;
  const double screenWidth = mainScreenSize->width, screenHeight = mainScreenSize->height;
  double x = 0, y = 0;
  switch (edge) {
    case DockPosition::bottom:
      x = anchor.x - size.width / 2;
      y = dockThickness;
      break;
    case DockPosition::left:
      x = dockThickness + kPreviewBarEdgeMargin;
      // anchor.y counts down from the top, so it is flipped: 900 - 300 - 90 = 510.
      y = screenHeight - anchor.y - size.height / 2;
      break;
    case DockPosition::right:
      x = screenWidth - dockThickness - kPreviewBarEdgeMargin - size.width;
      y = screenHeight - anchor.y - size.height / 2;
      break;
  }
  x = std::max(std::min(x, screenWidth - size.width - kPreviewBarEdgeMargin),
               kPreviewBarEdgeMargin);
  // The lower bound is applied last and wins: a bottom Dock 60 deep still puts the bar at 80.
  y = std::max(std::min(y, screenHeight - size.height - kPreviewBarEdgeMargin),
               kPreviewBarBottomMargin);
  return {x, y};
}

}  // namespace brellow
