#pragma once

// Where the preview bar goes and how big it is: 180 points high, one 184-point slot per window
// less the last gap, 20 points of padding on each side, at most 95% of the main screen's width;
// placed beside the Dock, centred on the hovered icon along the Dock's edge, and kept 10
// points inside the screen's sides and top and 80 above its bottom.

#include <optional>

#include "base/geometry.h"
#include "dock/dock_position_manager.h"

namespace brellow {

inline constexpr double kPreviewBarHeight = 180;
inline constexpr double kPreviewBarSlotWidth = 184;
inline constexpr double kPreviewBarCardGap = 8;
inline constexpr double kPreviewBarSidePadding = 20;
inline constexpr double kPreviewBarScreenShare = 0.95;
inline constexpr double kPreviewBarWidthWithoutScreen = 1140;
inline constexpr double kPreviewBarEdgeMargin = 10;
inline constexpr double kPreviewBarBottomMargin = 80;
inline constexpr ScreenPoint kPreviewBarOriginWithoutScreen{100, 100};

// 0.95 × the main screen's width, or 1140 without a main screen.
double previewBarMaxWidth(std::optional<Size> mainScreenSize);

// The bar's size for `windowCount` windows.
Size previewBarSize(int windowCount, double maxWidth);

// The bar's origin (screen coordinates, origin bottom-left) for a bar of `size` beside the
// icon at `anchor` (global coordinates), with the Dock on `edge` and `dockThickness` deep.
ScreenPoint previewBarOrigin(GlobalPoint anchor, Size size, std::optional<Size> mainScreenSize,
                             DockPosition edge, double dockThickness);

}  // namespace brellow
