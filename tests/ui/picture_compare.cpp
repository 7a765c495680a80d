/*
 * Turns a drawn picture into a test assertion against a PNG. The by-name entry point resolves a
 * path and hands over to the by-file one, which either overwrites the reference (update mode) or
 * loads it, checks that it exists and has the drawn size, and only then compares pixels. The
 * comparison counts mismatches per tile, and the fullest tile decides the verdict. Failure
 * pictures are saved just before a failure is returned.
 */
#include "picture_compare.h"

#include <QColor>
#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace brellow::testing {

namespace {

QString referencePath(const std::string& name) {
  return QString::fromUtf8(BRELLOW_SOURCE_DIR "/tests/ui/pictures/") +
         QString::fromStdString(name) + ".png";
}

// Creates the folder on each call, since saving an image does not create missing directories. The
// suffix carries the file extension.
QString failurePath(const std::string& name, const char* suffix) {
  QDir().mkpath(QString::fromUtf8(BRELLOW_PICTURE_FAILURES));
  return QString::fromUtf8(BRELLOW_PICTURE_FAILURES "/") + QString::fromStdString(name) + suffix;
}

// Exactly "1" turns updating on; unset, empty, "0" or "true" still compares.
bool updating() {
  const char* value = std::getenv("BRELLOW_UPDATE_PICTURES");
  return value && std::strcmp(value, "1") == 0;
}

int channelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

PictureDifference comparePictures(const QImage& drawn, const QImage& expected) {
  // One 32-bit format for both, so that the scan lines can be read as QRgb and equal colours have
  // equal values whatever format each picture came in.
  const QImage actual = drawn.convertToFormat(QImage::Format_ARGB32);
  const QImage reference = expected.convertToFormat(QImage::Format_ARGB32);
  PictureDifference result;
  result.difference = QImage(actual.size(), QImage::Format_ARGB32);
  // Rounded up so that a partial tile at the right edge has a counter: 2736 pixels give 86
  // columns, the last 16 pixels wide.
  const int columns = (actual.width() + kPictureTile - 1) / kPictureTile;
  std::vector<int> tiles(static_cast<std::size_t>(columns), 0);
  for (int y = 0; y < actual.height(); ++y) {
    // The counters cover a single row of tiles and start again at y = 0, 32, 64 and so on; the
    // worst count lives on in the result.
    if (y % kPictureTile == 0) std::fill(tiles.begin(), tiles.end(), 0);
    const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    auto* d = reinterpret_cast<QRgb*>(result.difference.scanLine(y));
    for (int x = 0; x < actual.width(); ++x) {
      const int diff = channelDifference(a[x], r[x]);
      result.worst = std::max(result.worst, diff);
      if (diff > kPictureChannelTolerance) {
        ++result.mismatches;
        d[x] = qRgb(255, 0, 0);
        int& tile = tiles[static_cast<std::size_t>(x / kPictureTile)];
        // Strictly greater, so on a tie the tile that got there first is reported. A pixel at (70,
        // 40) belongs to the tile at (64, 32).
        if (++tile > result.worstTile) {
          result.worstTile = tile;
          result.worstTileAt =
              QPoint(x / kPictureTile * kPictureTile, y / kPictureTile * kPictureTile);
        }
      } else {
        // Squeezes the reference into greys 160 to 223, pale enough for the red to stand out.
        const int grey = qGray(r[x]) / 4 + 160;
        d[x] = qRgb(grey, grey, grey);
      }
    }
  }
  return result;
}

::testing::AssertionResult matchesPictureFile(const QImage& drawn, const QString& reference,
                                              const std::string& name) {
  const QImage actual = drawn.convertToFormat(QImage::Format_ARGB32);
  if (updating()) {
    // An opaque picture stays one in its file.
    if (!(drawn.hasAlphaChannel() ? actual : drawn).save(reference))
      return ::testing::AssertionFailure() << "cannot write " << reference.toStdString();
    return ::testing::AssertionSuccess();
  }
  const QImage expected = QImage(reference);
  const QString actualFile = failurePath(name, ".actual.png");
  if (expected.isNull()) {
    actual.save(actualFile);
    return ::testing::AssertionFailure()
           << "no reference " << reference.toStdString() << " (drawn: " << actualFile.toStdString()
           << "; BRELLOW_UPDATE_PICTURES=1 makes it the reference)";
  }
  // Must precede the comparison, which walks both pictures by the drawn one's width and height.
  if (expected.size() != actual.size()) {
    actual.save(actualFile);
    return ::testing::AssertionFailure()
           << name << ": size " << actual.width() << "x" << actual.height() << ", reference "
           << expected.width() << "x" << expected.height()
           << " (drawn: " << actualFile.toStdString() << ")";
  }
  const PictureDifference difference = comparePictures(actual, expected);
  if (difference.matches()) return ::testing::AssertionSuccess();
  const QString differenceFile = failurePath(name, ".difference.png");
  actual.save(actualFile);
  difference.difference.save(differenceFile);
  return ::testing::AssertionFailure()
         << name << ": " << difference.mismatches << " pixels differ, " << difference.worstTile
         << " of them in the " << kPictureTile << "-pixel tile at (" << difference.worstTileAt.x()
         << ", " << difference.worstTileAt.y() << ") (allowed " << kPictureTileAllowance
         << " a tile; largest channel difference " << difference.worst
         << "); drawn: " << actualFile.toStdString()
         << ", difference: " << differenceFile.toStdString();
}

::testing::AssertionResult matchesPicture(const QImage& actual, const std::string& name) {
  return matchesPictureFile(actual, referencePath(name), name);
}

}  // namespace brellow::testing
