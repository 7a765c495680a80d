// The picture comparison catches what a fault changes: a card's missing title or indicator in
// the 12-window bar (2736 × 360 pixels) fails it, though each is far under 0.2 % of the
// picture's pixels (1,970), while stray pixels spread over the picture do not.
#include "picture_compare.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace brellow::testing {
namespace {

class PictureCompareTest : public ::testing::Test {
 protected:
  // The bar as its picture test draws it, at the Retina scale.
  const QImage bar{
      QString::fromUtf8(BRELLOW_SOURCE_DIR "/tests/ui/pictures/bar_twelve_windows_right_mask.png")};

  // The bar with `rect` (points) painted over in the bar's colour beside it: what a picture
  // without the title or indicator drawn there looks like.
  QImage without(const QRectF& rect) const {
    QImage copy = bar.convertToFormat(QImage::Format_ARGB32);
    const QColor background = copy.pixelColor(static_cast<int>(rect.left() * 2) - 4,
                                              static_cast<int>(rect.center().y() * 2));
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // the colour as it is
    painter.scale(2, 2);
    painter.fillRect(rect, background);
    return copy;
  }
};

TEST_F(PictureCompareTest, AMissingTitleOrIndicatorFailsThoughFewPixelsChange) {
  ASSERT_EQ(bar.size(), QSize(2736, 360));
  EXPECT_TRUE(comparePictures(bar, bar).matches());
  // The third card (its left edge 20 + 2 × 184 points in): its title line, and its indicator
  // under the thumbnail.
  const double card = 20 + 2 * 184;
  struct Fault {
    const char* what;
    QRectF rect;
  };
  for (const Fault& fault : {Fault{"title", QRectF(card + 8, 22, 160, 15)},
                             Fault{"indicator", QRectF(card + 60, 150, 56, 10)}}) {
    const PictureDifference d = comparePictures(without(fault.rect), bar);
    EXPECT_GT(d.mismatches, 100) << fault.what << ": the fault must change the picture";
    EXPECT_LT(d.mismatches, 0.002 * 2736 * 360) << fault.what;  // what a whole-picture bound missed
    EXPECT_FALSE(d.matches()) << fault.what << ": " << d.worstTile << " in the worst tile";
  }
}

TEST_F(PictureCompareTest, StrayPixelsAndShadesWithinTheToleranceStillMatch) {
  QImage noisy = bar.convertToFormat(QImage::Format_ARGB32);
  // A pixel in every tile off by a lot, and every pixel of a strip off by a shade.
  for (int y = 5; y < noisy.height(); y += kPictureTile)
    for (int x = 7; x < noisy.width(); x += kPictureTile) noisy.setPixel(x, y, qRgb(255, 0, 255));
  for (int x = 0; x < noisy.width(); ++x) {
    const QRgb p = noisy.pixel(x, 100);
    noisy.setPixel(
        x, 100,
        qRgba(std::min(255, qRed(p) + kPictureChannelTolerance), qGreen(p), qBlue(p), qAlpha(p)));
  }
  const PictureDifference d = comparePictures(noisy, bar);
  EXPECT_GT(d.mismatches, 900);
  EXPECT_TRUE(d.matches()) << d.worstTile;
}

}  // namespace
}  // namespace brellow::testing
