/*
 * Checks a drawn image against a stored one pixel by pixel, after bringing both to the same 32-bit
 * format. In update mode it writes the reference and returns before any comparison. Otherwise it
 * tests for a missing reference, then a different size, then too many differing pixels; the pixel
 * loop relies on the first two having passed, because it walks both images with one set of
 * coordinates.
 */
#include "picture_compare.h"

#include <QColor>
#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace brellow::testing {

namespace {

QString referencePath(const std::string& name) {
  return QString::fromUtf8(BRELLOW_SOURCE_DIR "/tests/ui/pictures/") + QString::fromStdString(name) +
         ".png";
}

// Makes the folder first, because QImage::save does not create it; the suffix carries the
// extension.
QString failurePath(const std::string& name, const char* suffix) {
  QDir().mkpath(QString::fromUtf8(BRELLOW_PICTURE_FAILURES));
  return QString::fromUtf8(BRELLOW_PICTURE_FAILURES "/") + QString::fromStdString(name) + suffix;
}

// Only the exact value 1 turns updating on; unset, empty or "true" leaves the comparison in force.
bool updating() {
  const char* value = std::getenv("BRELLOW_UPDATE_PICTURES");
  return value && std::strcmp(value, "1") == 0;
}

int channelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

::testing::AssertionResult matchesPicture(const QImage& drawn, const std::string& name) {
  // This format lets the scan lines below be read as QRgb, whatever format the caller drew in.
  const QImage actual = drawn.convertToFormat(QImage::Format_ARGB32);
  if (updating()) {
    if (!actual.save(referencePath(name)))
      return ::testing::AssertionFailure() << "cannot write " << referencePath(name).toStdString();
    return ::testing::AssertionSuccess();
  }
  const QImage reference = QImage(referencePath(name)).convertToFormat(QImage::Format_ARGB32);
  const QString actualFile = failurePath(name, ".actual.png");
  // A file that is absent or unreadable loads as a null image, and converting that keeps it null.
  if (reference.isNull()) {
    actual.save(actualFile);
    return ::testing::AssertionFailure()
           << "no reference " << referencePath(name).toStdString() << " (drawn: "
           << actualFile.toStdString() << "; BRELLOW_UPDATE_PICTURES=1 makes it the reference)";
  }
  if (reference.size() != actual.size()) {
    actual.save(actualFile);
    return ::testing::AssertionFailure()
           << name << ": size " << actual.width() << "x" << actual.height() << ", reference "
           << reference.width() << "x" << reference.height() << " (drawn: "
           << actualFile.toStdString() << ")";
  }
  QImage difference(actual.size(), QImage::Format_ARGB32);
  long mismatches = 0;
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    auto* d = reinterpret_cast<QRgb*>(difference.scanLine(y));
    for (int x = 0; x < actual.width(); ++x) {
      const int diff = channelDifference(a[x], r[x]);
      worst = std::max(worst, diff);
      // A difference of 8 still matches and 9 counts; worst also takes in the tolerated ones.
      if (diff > kPictureChannelTolerance) {
        ++mismatches;
        d[x] = qRgb(255, 0, 0);
      } else {
        // Maps grey 0 to 255 onto 160 to 223, pale enough for the red to stand out.
        const int grey = qGray(r[x]) / 4 + 160;
        d[x] = qRgb(grey, grey, grey);
      }
    }
  }
  // The cast rounds down: 80 × 360 is 28800 pixels, 0.002 of them is 57.6, so 57 may differ; a 20
  // × 20 picture allows none.
  const long allowed =
      static_cast<long>(kPictureMismatchAllowance * actual.width() * actual.height());
  if (mismatches <= allowed) return ::testing::AssertionSuccess();
  const QString differenceFile = failurePath(name, ".difference.png");
  actual.save(actualFile);
  difference.save(differenceFile);
  return ::testing::AssertionFailure()
         << name << ": " << mismatches << " pixels differ (allowed " << allowed
         << ", largest channel difference " << worst << "); drawn: " << actualFile.toStdString()
         << ", difference: " << differenceFile.toStdString();
}

}  // namespace brellow::testing
