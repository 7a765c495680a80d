#pragma once

// Pixels as a bitmap context draws them (8-bit RGBA, alpha premultiplied, rows top to bottom
// with their own stride) into the logic's Image (straight alpha, tight rows).

#include <cstddef>
#include <cstdint>

#include "base/image.h"

namespace brellow::mac {

// Nothing for no pixels, a size of zero or a stride shorter than a row.
ImageRef imageFromPremultipliedRGBA(const std::uint8_t* pixels, int width, int height,
                                    std::size_t bytesPerRow);

}  // namespace brellow::mac
