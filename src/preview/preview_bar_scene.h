#pragma once

// What the preview bar looks like at one instant, worked out completely by its Qt-free half:
// every rectangle, text, symbol, opacity and animated value, in the bar's coordinates
// (points from its top-left corner, y down). A painter draws it as it is, in order: the
// background, the cards (title, thumbnail area with its shadow, thumbnail or placeholder and
// close button, all scaled together about the area's centre, then the indicator), and the fade
// masks over them, everything clipped to the bar's rounded outline. Colours are named by role;
// the painter knows their values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"
#include "preview/thumbnail_card_layout.h"

namespace brellow {

enum class ColourRole {
  black,
  white,
  gray,
  label,           // the default foreground colour
  secondaryLabel,  // the secondary label colour
  accent,          // the system accent colour
};

// A colour role at an opacity.
struct Fill {
  ColourRole role = ColourRole::black;
  double opacity = 1;
  bool operator==(const Fill&) const = default;
};

enum class FontWeight { regular, medium, bold };

// One line of the system font, centred in its box and truncated at its end.
struct TextLine {
  std::string text;
  ViewRect box;
  double fontSize = 0;
  FontWeight weight = FontWeight::regular;
  Fill colour;
};

// A system symbol ("xmark") centred in its box.
struct SymbolMark {
  std::string name;
  ViewRect box;
  double pointSize = 0;
  FontWeight weight = FontWeight::regular;
  Fill colour;
};

// The translucent materials of the background, back to front. The platform's visual-effect
// materials stand behind the names: the one under windows (17) and the one over it (19).
enum class BackgroundMaterial { underWindow, overlay };

struct BackgroundLayer {
  BackgroundMaterial material = BackgroundMaterial::underWindow;
  double alpha = 1;
};

struct ThumbnailCardScene {
  std::uint32_t windowId = 0;
  ViewRect frame;  // the padded card: what takes clicks and hover
  ViewRect reach;  // everything the card draws lies within it, at any moment
  TextLine title;

  // The thumbnail area and everything in it, drawn scaled by `scale` about the area's centre.
  ViewRect area;
  double cornerRadius = 0;
  Fill areaFill;
  double shadowOpacity = 0;  // black, without offset
  double shadowRadius = 0;   // blur radius, points
  double scale = 1;
  // The scale the area comes to rest at (1, or the hover scale), and whether the area moves at
  // this instant (its hover transition, or the strip scrolling): a painter may keep the area
  // drawn at its resting scale and show it through a transform while it moves.
  double restingScale = 1;
  bool isMoving = false;
  ImageRef thumbnail;  // filling the area, cropped to `crop` (in the image's pixels)
  PixelRect crop;
  std::optional<SymbolMark> placeholder;  // when there is no thumbnail

  // The close button, while the card is hovered (unscaled: it is part of the area).
  struct CloseButton {
    ViewRect circle;
    Fill fill;
    SymbolMark cross;
  };
  std::optional<CloseButton> closeButton;

  // The indicator capsule: its colour is `from` mixed towards `to` by `colourMix` (0: from,
  // 1: to; a spring may overshoot a little either way), drawn at `opacity`.
  ViewRect indicator;
  Fill indicatorFrom;
  Fill indicatorTo;
  double colourMix = 0;
  double indicatorOpacity = 1;
};

// A fade mask: a horizontal gradient through these stops, left to right.
struct FadeMaskScene {
  ViewRect rect;
  struct Stop {
    double position = 0;  // 0 at the left edge, 1 at the right
    Fill colour;
  };
  std::vector<Stop> stops;
};

struct PreviewBarScene {
  Size size;
  double cornerRadius = 0;  // the background and the masks are clipped to this outline
  std::vector<BackgroundLayer> background;
  std::vector<ThumbnailCardScene> cards;  // only those that show in the bar
  std::vector<FadeMaskScene> masks;
};

}  // namespace brellow
