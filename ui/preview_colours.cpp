/*
 * Fixed colour tables for roles and materials, with the arithmetic that applies a fill's opacity
 * and blends two colours.
 */
#include "ui/preview_colours.h"

#include <algorithm>

namespace brellow::ui {

QColor colourOf(ColourRole role) {
  switch (role) {
    case ColourRole::black:
      return QColor(0, 0, 0);
    case ColourRole::white:
      return QColor(255, 255, 255);
    case ColourRole::gray:
      return QColor(142, 142, 147);
    case ColourRole::label:
      return QColor(255, 255, 255, 217);
    case ColourRole::secondaryLabel:
      return QColor(235, 235, 245, 153);
    case ColourRole::accent:
      return QColor(10, 132, 255);
  }
  return QColor(0, 0, 0);
}

QColor colourOf(const Fill& fill) {
  QColor c = colourOf(fill.role);
  // The role's own alpha is scaled, not replaced: label (217 of 255, about 0.85) at opacity 0.5
  // ends near 0.43.
  c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * fill.opacity, 0.0, 1.0)));
  return c;
}

QColor mixed(const QColor& from, const QColor& to, double t) {
  const auto channel = [t](float a, float b) {
    // Clamped after the blend, since fromRgbF takes channels from 0 to 1: from 0.2 to 0.9 at t =
    // 1.2 gives 1.04, held at 1.
    return static_cast<float>(std::clamp(a + (b - a) * t, 0.0, 1.0));
  };
  return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                          channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

QColor materialColour(BackgroundMaterial material) {
  switch (material) {
    case BackgroundMaterial::underWindow:
      return QColor(30, 30, 32, 204);
    case BackgroundMaterial::overlay:
      return QColor(64, 64, 70, 110);
  }
  return QColor(30, 30, 32, 204);
}

}  // namespace brellow::ui
