#pragma once

// The colours behind the scene's colour roles, in the light and the dark appearance, and the
// plain tints that stand in for the platform's translucent materials where a toolkit has none
// (Qt has none: nothing blurs what lies behind a window). Values, not a toolkit's colours: a
// painter turns them into its own.

#include "views/scene.h"

namespace brellow {

// Straight (not premultiplied) red, green, blue and alpha, each from 0 to 1.
struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  bool operator==(const Colour&) const = default;
};

// A colour from 8-bit channels and an alpha from 0 to 1.
constexpr Colour rgba(int red, int green, int blue, double alpha = 1) {
  return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

// The role's colour in an appearance.
Colour colourOf(ColourRole role, Appearance appearance);
// The paint's colour: its role's at its opacity (kept within 0 and 1), mixed towards its mix.
Colour colourOf(const Paint& paint, Appearance appearance);
// The plain tint standing in for a material.
Colour materialTint(BackgroundMaterial material);

}  // namespace brellow
