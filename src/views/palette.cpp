#include "views/palette.h"

#include <algorithm>

namespace brellow {

namespace {

struct RoleColours {
  Colour light;
  Colour dark;
};

// The platform's colours of each role, in the light and the dark appearance.
RoleColours coloursOf(ColourRole role) {
  switch (role) {
    case ColourRole::clear:
      return {rgba(0, 0, 0, 0), rgba(0, 0, 0, 0)};
    case ColourRole::accent:
      return {rgba(0, 122, 255), rgba(10, 132, 255)};
    case ColourRole::primary:
      return {rgba(0, 0, 0, 0.85), rgba(255, 255, 255, 217 / 255.0)};
    case ColourRole::secondary:
      return {rgba(0, 0, 0, 0.5), rgba(235, 235, 245, 0.6)};
    case ColourRole::windowBackground:
      return {rgba(236, 236, 236), rgba(38, 38, 38)};
    case ColourRole::sidebarBackground:
      return {rgba(226, 226, 228), rgba(48, 48, 50)};
    case ColourRole::separator:
      return {rgba(0, 0, 0, 0.1), rgba(255, 255, 255, 0.1)};
    case ColourRole::groupBoxFill:
      return {rgba(0, 0, 0, 0.04), rgba(255, 255, 255, 0.05)};
    case ColourRole::groupBoxBorder:
      return {rgba(0, 0, 0, 0.07), rgba(255, 255, 255, 0.08)};
    case ColourRole::controlFill:
      return {rgba(255, 255, 255), rgba(101, 101, 104)};
    case ColourRole::controlBorder:
      return {rgba(0, 0, 0, 0.16), rgba(255, 255, 255, 0.12)};
    case ColourRole::switchOffTrack:
      return {rgba(0, 0, 0, 0.1), rgba(255, 255, 255, 0.15)};
    case ColourRole::menuBackground:
      return {rgba(246, 246, 246), rgba(44, 44, 46)};
    case ColourRole::selectedMenuItem:
      return {rgba(0, 122, 255), rgba(10, 132, 255)};
    case ColourRole::alertBackground:
      return {rgba(236, 236, 236), rgba(50, 50, 52)};
    case ColourRole::closeButton:
      return {rgba(255, 95, 87), rgba(255, 95, 87)};
    case ColourRole::white:
      return {rgba(255, 255, 255), rgba(255, 255, 255)};
    case ColourRole::black:
      return {rgba(0, 0, 0), rgba(0, 0, 0)};
    case ColourRole::gray:
      return {rgba(142, 142, 147), rgba(142, 142, 147)};
    case ColourRole::green:
      return {rgba(52, 199, 89), rgba(48, 209, 88)};
    case ColourRole::orange:
      return {rgba(255, 149, 0), rgba(255, 159, 10)};
    case ColourRole::blue:
      return {rgba(0, 122, 255), rgba(10, 132, 255)};
  }
  return {rgba(0, 0, 0), rgba(255, 255, 255)};
}

Colour atOpacity(ColourRole role, double opacity, Appearance appearance) {
  Colour colour = colourOf(role, appearance);
  colour.alpha *= std::clamp(opacity, 0.0, 1.0);
  return colour;
}

}  // namespace

Colour colourOf(ColourRole role, Appearance appearance) {
  const RoleColours colours = coloursOf(role);
  return appearance == Appearance::dark ? colours.dark : colours.light;
}

Colour colourOf(const Paint& paint, Appearance appearance) {
  const Colour from = atOpacity(paint.role, paint.opacity, appearance);
  if (!paint.mix) return from;
  const Colour to = atOpacity(paint.mix->role, paint.mix->opacity, appearance);
  const double t = paint.mix->amount;
  const auto channel = [t](double a, double b) { return std::clamp(a + (b - a) * t, 0.0, 1.0); };
  return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue),
          channel(from.alpha, to.alpha)};
}

Colour materialTint(BackgroundMaterial material) {
  switch (material) {
    case BackgroundMaterial::underWindow:
      return rgba(30, 30, 32, 204 / 255.0);
    case BackgroundMaterial::overlay:
      return rgba(64, 64, 70, 110 / 255.0);
  }
  return rgba(30, 30, 32, 204 / 255.0);
}

}  // namespace brellow
