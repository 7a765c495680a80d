#pragma once

// The geometry of one thumbnail card of the preview bar, in the card's own coordinates
// (points from its top-left corner, y down). From top to bottom, centred, 6 points apart: the
// title line, the thumbnail area and the indicator capsule (2 points below its neighbour),
// with 8 points of padding left and right and 10 on top and bottom. The padded card, its
// transparent parts included, takes clicks and hover.
//
// Every number of the card lives here and in ThumbnailCardView (its animations); the painter
// only draws what they say.

#include <string>

#include "base/geometry.h"
#include "base/image.h"
#include "windows/window_info.h"

namespace brellow {

class ThumbnailCardLayout {
 public:
  // What the preview bar gives every card.
  static constexpr double standardThumbnailWidth = 160;
  static constexpr double standardThumbnailHeight = 100;

  static constexpr double horizontalPadding = 8;
  static constexpr double verticalPadding = 10;
  static constexpr double spacing = 6;

  // The title: one line of the system font, 11 points, medium weight.
  static constexpr double titleFontSize = 11;
  static constexpr double titleLineHeight = 13;

  static constexpr double thumbnailCornerRadius = 8;
  static constexpr double placeholderSymbolSize = 32;

  // The close button: a 20-point circle, 6 points in from the area's top and right edges,
  // with a 10-point bold cross.
  static constexpr double closeButtonDiameter = 20;
  static constexpr double closeButtonInset = 6;
  static constexpr double closeSymbolSize = 10;

  // The indicator: a capsule 4 points high, with 2 points of padding above it.
  static constexpr double indicatorHeight = 4;
  static constexpr double indicatorTopPadding = 2;
  static constexpr double indicatorWidth = 42;
  static constexpr double minimizedIndicatorWidth = 16;
  // How far a bump lifts the indicator.
  static constexpr double bumpLift = 8;

  // A release counts as a click inside these bounds, relative to the card's top-left corner
  // (exclusive, and fixed whatever the card's size): the pointer may slip a little off it.
  static constexpr double clickMinX = -20;
  static constexpr double clickMaxX = 200;
  static constexpr double clickMinY = -20;
  static constexpr double clickMaxY = 180;

  explicit ThumbnailCardLayout(double thumbnailWidth = standardThumbnailWidth,
                               double thumbnailHeight = standardThumbnailHeight)
      : thumbnailWidth_(thumbnailWidth), thumbnailHeight_(thumbnailHeight) {}

  double thumbnailWidth() const { return thumbnailWidth_; }
  double thumbnailHeight() const { return thumbnailHeight_; }

  // The padded card (176 × 151 points for a 160 × 100 thumbnail).
  Size size() const;
  // The title line: as wide as the thumbnail, centred; the text is truncated at its end.
  ViewRect titleBox() const;
  // The thumbnail area before any hover scaling.
  ViewRect thumbnailArea() const;
  // The close button's circle before the area's scaling.
  ViewRect closeButton() const;
  // The close button's circle where it shows when the thumbnail area is scaled by `scale`
  // about its centre (the button is part of the area).
  ViewRect closeButton(double scale) const;
  // The indicator capsule of `width`, lifted by `lift` points.
  ViewRect indicator(double width, double lift) const;

  // Whether a release at `location` (relative to the card's top-left corner) is a click.
  static bool acceptsClick(ViewPoint location);
  // The title line's text: the window's title, or its owner's name when the title is empty.
  static const std::string& titleText(const WindowInfo& window);
  // The part of `image` shown in an area of `area` points when the image fills it keeping its
  // aspect ratio (scaled until both sides cover the area, the overhang cut off equally on both
  // sides). The whole image when it or the area has no size.
  static PixelRect aspectFillCrop(const Image& image, Size area);

 private:
  double thumbnailWidth_;
  double thumbnailHeight_;
};

}  // namespace brellow
