#pragma once

// The synthetic icon of a simulated application bundle: a rounded square in a colour taken
// from the bundle identifier, with a lighter disc in the middle. Deterministic, so pictures
// that show it are the same on every run.

#include <string_view>

#include "base/image.h"

namespace brellow {

// `pixels` × `pixels`, standing for 32 × 32 points.
ImageRef makeSyntheticAppIcon(std::string_view bundleId, int pixels = 64);

}  // namespace brellow
