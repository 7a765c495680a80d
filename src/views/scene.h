#pragma once

// What a view looks like at one instant, as a list of things to draw in order: filled (and
// stroked) rounded rectangles with their shadows, lines of text, system symbols, images,
// gradients, the platform's translucent materials, clipping, and groups that scale or fade
// what they hold. Every view's Qt-free half makes one (the settings window, the status menu,
// alerts, the preview bar and its cards, the large preview, the simulated desktop): every
// position, size, radius, opacity and animated value is decided there. A painter only turns a
// colour role into its colour (views/palette.h), a font into the packaged one, and draws.
//
// Coordinates are view points: from the top-left corner of the view, y down.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"
#include "platform/text_metrics.h"
#include "views/accessibility.h"

namespace brellow {

// The platform's semantic colours and the few fixed ones the views name.
enum class ColourRole {
  clear,
  accent,             // the user's accent colour
  primary,            // primary label: the default foreground colour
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

// A second colour a paint is on its way to (a colour that animates): each channel moves
// `amount` of the way towards it (0: none of it, 1: all of it; a spring's overshoot carries
// through, each channel then kept within its range).
struct ColourMix {
  ColourRole role = ColourRole::primary;
  double opacity = 1;
  double amount = 0;
  bool operator==(const ColourMix&) const = default;
};

// A colour role at an opacity.
struct Paint {
  ColourRole role = ColourRole::primary;
  double opacity = 1;
  std::optional<ColourMix> mix{};

  // This paint `amount` of the way to `to`.
  Paint towards(const Paint& to, double amount) const {
    return {role, opacity, ColourMix{to.role, to.opacity, amount}};
  }
  bool operator==(const Paint&) const = default;
};

// A soft black shadow under a shape: blur radius, downward offset and opacity. Blurred: the
// shape blurred by a Gaussian whose standard deviation is half the radius (a painter keeps it
// between frames: the preview's cards); otherwise rings of the shape fading outwards (menus,
// alerts, windows).
struct Shadow {
  double radius = 0;
  double offsetY = 0;
  double opacity = 0;
  bool blurred = false;
  bool operator==(const Shadow&) const = default;
};

struct SceneRect {
  ViewRect rect{};
  double cornerRadius = 0;  // a rect as wide as tall with radius half its side is a circle
  Paint fill{ColourRole::clear};
  std::optional<Paint> stroke{};  // a 1-point edge inside the rect
  std::optional<Shadow> shadow{};
  bool operator==(const SceneRect&) const = default;
};

enum class TextPlacement {
  // Left-aligned as the layout placed it: the rect's top is the line's top and its height the
  // line height; the text may run past the rect's width only by rounding.
  laidOut,
  // Centred in the rect and cut at its end ("…") to the rect's width by the toolkit's own
  // measure: for views that have no text metrics of their own (the preview's titles).
  centredCutAtEnd,
};

// One line of text.
struct SceneText {
  ViewRect rect{};
  std::string text{};
  FontSpec font{};
  Paint paint{};
  TextPlacement placement = TextPlacement::laidOut;
  bool operator==(const SceneText&) const = default;
};

// A system symbol drawn centred in `box` at `points`.
struct SceneSymbol {
  ViewRect box{};
  std::string name{};
  double points = 13;
  Paint paint{};
  TextWeight weight = TextWeight::regular;
  bool operator==(const SceneSymbol&) const = default;
};

// A bitmap in `rect`, clipped to a rounded rectangle, with an optional shadow and an optional
// white border whose opacity runs from the top-leading corner (first) through the middle to
// the bottom-trailing corner (last). The whole image is scaled into the rect, or, with a crop,
// that part of it fills the rect.
struct SceneImage {
  ViewRect rect{};
  ImageRef image{};
  double cornerRadius = 0;
  double opacity = 1;
  std::optional<Shadow> shadow{};
  std::optional<std::array<double, 3>> borderGradient{};
  std::optional<PixelRect> crop{};
  bool operator==(const SceneImage&) const = default;
};

// A horizontal gradient across `rect` through its stops, left to right, drawn only within the
// rounded rectangle `outline` (the fade masks at the preview bar's ends).
struct GradientStop {
  double position = 0;  // 0 at the rect's left edge, 1 at its right
  Paint paint{};
  bool operator==(const GradientStop&) const = default;
};
struct SceneGradient {
  ViewRect rect{};
  std::vector<GradientStop> stops{};
  ViewRect outline{};
  double outlineRadius = 0;
  bool operator==(const SceneGradient&) const = default;
};

// The platform's translucent visual-effect materials: the one under windows (17) and the one
// over it (19).
enum class BackgroundMaterial { underWindow, overlay };

struct MaterialLayer {
  BackgroundMaterial material = BackgroundMaterial::underWindow;
  double alpha = 1;
  bool operator==(const MaterialLayer&) const = default;
};

// A background of materials in a rounded rectangle, its layers back to front.
struct SceneMaterial {
  ViewRect rect{};
  double cornerRadius = 0;
  std::vector<MaterialLayer> layers{};
  bool operator==(const SceneMaterial&) const = default;
};

// Draws what follows only inside `rect` (nothing: no clipping of its own), within whatever the
// painter was already clipped to.
struct SceneClip {
  std::optional<ViewRect> rect{};
  bool operator==(const SceneClip&) const = default;
};

struct SceneGroup;

// Add items with emplace_back: GCC 12 takes the move of a temporary item into a list for a read
// of an image's unset optionals (-Wmaybe-uninitialized), which building it in place avoids.
using SceneItem = std::variant<SceneRect, SceneText, SceneSymbol, SceneImage, SceneGradient,
                               SceneMaterial, SceneClip, SceneGroup>;

// Items drawn together: scaled by `scale` about `scaleCentre`, then at `opacity` as one layer.
// `reach`: everything the group draws lies within it, so a painter that redraws only part of a
// view skips a group that lies outside that part. `id` says what the group stands for to those
// who read the scene (a card's window number); 0: nothing in particular.
// `keep`: the group tends to look the same frame after frame (a card's thumbnail area), so a
// painter may keep its picture and copy it while its items stay the same. While it `moves`
// (its scale or place animating) a painter may show it as it looks at `restingScale`, the
// scale it comes to rest at, through a transform, its shadows drawn as they are.
struct SceneGroup {
  std::uint64_t id = 0;
  std::optional<ViewRect> reach{};
  double scale = 1;
  ViewPoint scaleCentre{};
  double opacity = 1;
  std::vector<SceneItem> items{};
  bool keep = false;
  bool moving = false;
  double restingScale = 1;
  bool operator==(const SceneGroup&) const = default;
};

struct Scene {
  Size size{};
  Appearance appearance = Appearance::light;
  std::vector<SceneItem> items{};
  // What a screen reader reads of it: the whole as the root, its parts as children.
  AccessibleElement accessible{};
  bool operator==(const Scene&) const = default;
};

// The item moved by (dx, dy), with everything a group holds.
void moveBy(SceneItem& item, double dx, double dy);

}  // namespace brellow
