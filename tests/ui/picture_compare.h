#pragma once

// Compares a drawn picture with its reference PNG (tests/ui/pictures/, or any file), within a
// small per-pixel tolerance, region by region. A failing comparison writes the actual picture
// and a difference image (mismatches in red over a faded copy) into the build's
// picture-failures folder and names them. With BRELLOW_UPDATE_PICTURES=1 in the environment the
// actual picture becomes the reference instead (scripts/update-pictures.sh); look at the new
// references before committing them.

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <string>

namespace brellow::testing {

// A pixel matches when no channel (alpha included) differs by more than this.
inline constexpr int kPictureChannelTolerance = 8;
// A picture matches when no tile of kPictureTile × kPictureTile pixels holds more than
// kPictureTileAllowance pixels that do not. What a fault changes lies together (a missing
// title or indicator is hundreds of pixels in a few tiles), so a bound on the whole picture
// lets it through where a bound per tile does not; a shade of anti-aliasing is within the
// channel tolerance, and a stray pixel or two per tile within the allowance.
inline constexpr int kPictureTile = 32;
inline constexpr int kPictureTileAllowance = 8;

struct PictureDifference {
  long mismatches = 0;  // pixels beyond the channel tolerance
  int worst = 0;        // the largest channel difference
  int worstTile = 0;    // mismatching pixels in the tile that holds most
  QPoint worstTileAt;   // that tile's top-left pixel
  QImage difference;    // mismatches in red over a faded copy of the reference
  bool matches() const { return worstTile <= kPictureTileAllowance; }
};

// `actual` and `reference` of the same size.
PictureDifference comparePictures(const QImage& actual, const QImage& reference);

// Against tests/ui/pictures/NAME.png.
::testing::AssertionResult matchesPicture(const QImage& actual, const std::string& name);
// Against the reference file `reference`; `name` names the failure files.
::testing::AssertionResult matchesPictureFile(const QImage& actual, const QString& reference,
                                              const std::string& name);

}  // namespace brellow::testing
