#pragma once

// What a layout computed, as a list of things to draw in order: filled (and stroked) rounded
// rectangles, single lines of text, system symbols, images and clipping. Every position, size,
// radius and opacity is decided here, by the Qt-free half; a painter only turns a colour role
// into the platform's colour and a font into the packaged one, and draws.
//
// Coordinates are view points: from the top-left corner of the window's content, y down.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"
#include "platform/text_metrics.h"

namespace brellow {

// The platform's semantic colours and the few fixed ones the views name.
enum class ColorRole {
  clear,
  accent,             // the user's accent colour
  primary,            // primary label
  secondary,          // secondary label
  windowBackground,   // a window's background
  sidebarBackground,  // the leading column of a split view
  separator,          // dividers
  groupBoxFill,       // a group box's background
  groupBoxBorder,
  controlFill,       // a bordered button's or a switch's knob face
  controlBorder,     // a bordered button's edge
  switchOffTrack,    // a switch that is off
  menuBackground,    // a pop-up menu
  selectedMenuItem,  // the highlighted entry of a menu
  alertBackground,   // an alert's panel
  closeButton,       // a window's close button
  white,
  black,
  gray,
  green,
  orange,
  blue,
};

enum class Appearance { light, dark };

struct Paint {
  ColorRole role = ColorRole::primary;
  double opacity = 1;
  bool operator==(const Paint&) const = default;
};

// A soft shadow under a shape: blur radius, downward offset and the black's opacity.
struct Shadow {
  double radius = 0;
  double offsetY = 0;
  double opacity = 0;
  bool operator==(const Shadow&) const = default;
};

struct SceneRect {
  ViewRect rect{};
  double cornerRadius = 0;  // a rect as wide as tall with radius half its side is a circle
  Paint fill{ColorRole::clear};
  std::optional<Paint> stroke{};  // a 1-point edge inside the rect
  std::optional<Shadow> shadow{};
  bool operator==(const SceneRect&) const = default;
};

// One line of text, left-aligned: its rect's top is the line's top and its height the line
// height; the text may run past the rect's width only by rounding.
struct SceneText {
  ViewRect rect{};
  std::string text{};
  FontSpec font{};
  Paint paint{};
  bool operator==(const SceneText&) const = default;
};

// A system symbol drawn centred in `box` at `points`.
struct SceneSymbol {
  ViewRect box{};
  std::string name{};
  double points = 13;
  Paint paint{};
  bool operator==(const SceneSymbol&) const = default;
};

// A bitmap scaled into `rect`, clipped to a rounded rectangle, with an optional shadow and an
// optional white border whose opacity runs from the top-leading corner (first) through the
// middle to the bottom-trailing corner (last).
struct SceneImage {
  ViewRect rect{};
  ImageRef image{};
  double cornerRadius = 0;
  double opacity = 1;
  std::optional<Shadow> shadow{};
  std::optional<std::array<double, 3>> borderGradient{};
  bool operator==(const SceneImage&) const = default;
};

// Draws what follows only inside `rect` (nothing: no clipping).
struct SceneClip {
  std::optional<ViewRect> rect{};
  bool operator==(const SceneClip&) const = default;
};

using SceneItem = std::variant<SceneRect, SceneText, SceneSymbol, SceneImage, SceneClip>;

struct Scene {
  Size size{};
  Appearance appearance = Appearance::light;
  std::vector<SceneItem> items{};
  bool operator==(const Scene&) const = default;
};

}  // namespace brellow
