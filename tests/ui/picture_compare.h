#pragma once

// Compares a drawn picture with its reference PNG in tests/ui/pictures/, within a small
// per-pixel tolerance. A failing comparison writes the actual picture and a difference image
// (mismatches in red over a faded copy) into the build's picture-failures folder and names
// them. With BRELLOW_UPDATE_PICTURES=1 in the environment the actual picture becomes the
// reference instead (scripts/update-pictures.sh); look at the new references before
// committing them.

#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace brellow::testing {

// A pixel matches when no channel (alpha included) differs by more than this.
inline constexpr int kPictureChannelTolerance = 8;
// A picture matches when at most this fraction of its pixels do not.
inline constexpr double kPictureMismatchAllowance = 0.002;

::testing::AssertionResult matchesPicture(const QImage& actual, const std::string& name);

}  // namespace brellow::testing
