/*
 * Places the parts of a card by adding paddings, line heights and gaps from the top-left corner
 * down. The close button and the indicator are derived from thumbnailArea, so they follow a change
 * to the title line or padding. size adds up the same column separately and must be changed with
 * it.
 */
#include "preview/thumbnail_card_layout.h"

#include <algorithm>

namespace brellow {

Size ThumbnailCardLayout::size() const {
  // For a 100-point thumbnail the height is 10 + 13 + 6 + 100 + 6 + 2 + 4 + 10 = 151.
  return {thumbnailWidth_ + 2 * horizontalPadding,
          verticalPadding + titleLineHeight + spacing + thumbnailHeight_ + spacing +
              indicatorTopPadding + indicatorHeight + verticalPadding};
}

ViewRect ThumbnailCardLayout::titleBox() const {
  return ViewRect(horizontalPadding, verticalPadding, thumbnailWidth_, titleLineHeight);
}

ViewRect ThumbnailCardLayout::thumbnailArea() const {
  return ViewRect(horizontalPadding, verticalPadding + titleLineHeight + spacing, thumbnailWidth_,
                  thumbnailHeight_);
}

ViewRect ThumbnailCardLayout::closeButton() const {
  const ViewRect area = thumbnailArea();
  return ViewRect(area.maxX() - closeButtonInset - closeButtonDiameter,
                  area.minY() + closeButtonInset, closeButtonDiameter, closeButtonDiameter);
}

ViewRect ThumbnailCardLayout::closeButton(double scale) const {
  const ViewRect area = thumbnailArea();
  const ViewRect button = closeButton();
  const double cx = area.midX(), cy = area.midY();
  // In a standard card the area's centre is (88, 79) and the button starts at (142, 35); at scale
  // 1.05 it starts at (144.7, 32.8) and is 21 points wide.
  return ViewRect(cx + (button.minX() - cx) * scale, cy + (button.minY() - cy) * scale,
                  button.width() * scale, button.height() * scale);
}

ViewRect ThumbnailCardLayout::indicator(double width, double lift) const {
  const ViewRect area = thumbnailArea();
  // Lift is subtracted because y runs down: in a standard card the top edge rests at 137, and a
  // lift of 8 brings it to 129, the area's bottom edge.
  return ViewRect(area.midX() - width / 2, area.maxY() + spacing + indicatorTopPadding - lift,
                  width, indicatorHeight);
}

bool ThumbnailCardLayout::acceptsClick(ViewPoint p) {
  return p.x > clickMinX && p.x < clickMaxX && p.y > clickMinY && p.y < clickMaxY;
}

const std::string& ThumbnailCardLayout::titleText(const WindowInfo& window) {
  return window.title.empty() ? window.ownerName : window.title;
}

PixelRect ThumbnailCardLayout::aspectFillCrop(const Image& image, Size area) {
  const PixelRect whole{0, 0, double(image.width), double(image.height)};
  const Size points = image.pointSize;
  if (image.isEmpty() || points.width <= 0 || points.height <= 0 || area.width <= 0 ||
      area.height <= 0)
    return whole;
  // Points of the image per point of the area, at the scale that just covers the area.
  const double cover = std::max(area.width / points.width, area.height / points.height);
  // A 400 × 200 point image in a 160 × 100 area has cover 0.5, so 320 × 200 points show and 40 are
  // cut off on either side.
  const double shownWidth = std::min(points.width, area.width / cover);
  const double shownHeight = std::min(points.height, area.height / cover);
  const double pixelsPerPointX = image.width / points.width;
  const double pixelsPerPointY = image.height / points.height;
  return {(points.width - shownWidth) / 2 * pixelsPerPointX,
          (points.height - shownHeight) / 2 * pixelsPerPointY, shownWidth * pixelsPerPointX,
          shownHeight * pixelsPerPointY};
}

}  // namespace brellow
