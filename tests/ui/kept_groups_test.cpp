// The preview bar's cards drawn from the kept pictures of their thumbnail areas: the same
// pictures as areas drawn anew in every frame (at rest pixel for pixel, wherever the bar sits on
// the device's pixels), never a picture of what a card showed before, a bounded number of
// pictures, and nothing kept once the bar hides.

#include "ui/kept_groups.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/sim/model/sim_window_image.h"
#include "preview/preview_bar_content.h"
#include "preview/preview_bar_view.h"
#include "preview/preview_bar_world.h"
#include "ui/preview_bar_painter.h"
#include "windows/thumbnail_scaler.h"

namespace brellow::ui {
namespace {

using Faces = PreviewBarPainter::CardFaceDrawing;

ImageRef thumbnail(std::uint32_t id, const std::string& title, Size points = {1100, 740}) {
  SimWindowLook look;
  look.content = static_cast<SimWindowContent>(id % 8);
  look.title = title;
  look.variant = id;
  const ImageRef capture = makeSyntheticWindowImage(look, points, 2.0);
  return std::make_shared<const Image>(createThumbnail(*capture, 320, 200));
}

struct Cards {
  std::vector<WindowInfo> windows;
  std::map<std::uint32_t, ImageRef> thumbnails;
  std::optional<std::uint32_t> hovered;

  explicit Cards(std::size_t count, bool placeholders = true) {
    for (std::uint32_t i = 0; i < count; ++i) {
      WindowInfo w;
      w.id = w.windowId = 100 + i;
      w.title = "Window " + std::to_string(i + 1);
      w.ownerName = "Safari";
      windows.push_back(w);
      // Every third card without a thumbnail: its placeholder.
      if (!placeholders || i % 3 != 2) thumbnails[w.windowId] = thumbnail(w.windowId, w.title);
    }
  }
  PreviewBarInputs inputs() const {
    return PreviewBarInputs::from(windows, thumbnails, {100}, hovered, {}, false, true, 100);
  }
};

// Where and how a frame draws the bar: the device's pixels per point, a shift of the bar on
// the device (the simulated desktop draws a window where its frame is, at any fraction of a
// pixel), the window's opacity, and a clip.
struct Placement {
  double scale = 2;
  QPointF offset;
  double opacity = 1;
};

QImage draw(PreviewBarPainter& painter, const Scene& scene, const Placement& at) {
  QImage image(
      QSizeF((scene.size.width + 4) * at.scale, (scene.size.height + 4) * at.scale).toSize(),
      QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(at.scale);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
  p.translate(at.offset);
  p.setOpacity(at.opacity);
  painter.paintScene(p, scene);
  return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      largest = std::max(
          {largest, std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
           std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
    }
  }
  return largest;
}

TEST(KeptGroups, KeptPicturesDrawTheSameAsCardsDrawnInEveryFrame) {
  Cards resting(7);
  Cards hovered = resting;
  hovered.hovered = 101;
  const struct {
    const char* what;
    const Cards& bar;
    Placement at;
    int tolerance;  // of any channel: laying a picture over the background rounds once more
  } cases[] = {
      {"at rest, Retina", resting, {}, 1},
      {"at rest, one pixel per point", resting, {1, {}, 1}, 1},
      {"hovered at rest", hovered, {}, 1},
      {"on a fraction of a pixel", hovered, {2, {0.3, 0.55}, 1}, 1},
      {"at the desktop's scale", resting, {1.5, {10.25, 3.5}, 1}, 1},
      // A translucent window (the simulated desktop's fading bar) is drawn layer by layer.
      {"in a translucent window", hovered, {2, {}, 0.5}, 0},
  };
  for (const auto& c : cases) {
    PreviewBarView view;
    const Size size = view.layout().barSize(c.bar.windows.size(), 1368);
    view.update(c.bar.inputs(), size, 0);
    const Scene scene = view.scene(size, 10);
    PreviewBarPainter kept(Faces::kept), eachFrame(Faces::eachFrame);
    const QImage reference = draw(eachFrame, scene, c.at);
    // The first frame draws the pictures, the second copies them.
    EXPECT_LE(largestDifference(draw(kept, scene, c.at), reference), c.tolerance) << c.what;
    EXPECT_LE(largestDifference(draw(kept, scene, c.at), reference), c.tolerance) << c.what;
  }
}

// A picture is found by what it shows: a card whose thumbnail, crop or hover changes is drawn
// anew, never from the picture it had.
TEST(KeptGroups, ACardThatChangesNeverShowsItsOldPicture) {
  Cards bar(4);
  PreviewBarView view;
  const Size size = view.layout().barSize(bar.windows.size(), 1368);
  PreviewBarPainter kept(Faces::kept);
  const auto same = [&](const char* what, double now) {
    PreviewBarPainter eachFrame(Faces::eachFrame);
    const Scene scene = view.scene(size, now);
    EXPECT_LE(largestDifference(draw(kept, scene, {}), draw(eachFrame, scene, {})), 1) << what;
  };
  view.update(bar.inputs(), size, 0);
  same("first", 0);
  bar.thumbnails[100] = thumbnail(100, "Another picture");  // a new thumbnail
  view.update(bar.inputs(), size, 1);
  same("a new thumbnail", 1);
  bar.thumbnails[101] = thumbnail(101, "Wider", {1600, 500});  // another crop
  view.update(bar.inputs(), size, 2);
  same("another crop", 2);
  bar.thumbnails.erase(100);  // no thumbnail: the placeholder
  view.update(bar.inputs(), size, 3);
  same("the placeholder", 3);
  bar.hovered = 101;  // the close button, the hover scale and its deeper shadow
  view.update(bar.inputs(), size, 4);
  same("hovered", 5);
  // A thumbnail released and another made in its place may get its address, but not while a
  // kept picture holds the old one.
  for (int i = 0; i < 8; ++i) {
    bar.thumbnails[103] = thumbnail(103, "Picture " + std::to_string(i));
    view.update(bar.inputs(), size, 6 + i);
    same("a thumbnail made again", 6 + i);
  }
}

// Never more than kKeptPictures are kept, and those a whole frame no longer draws are dropped.
TEST(KeptGroups, PicturesAreBoundedAndThoseNoLongerDrawnAreDropped) {
  Cards bar(40, false);
  PreviewBarView view;
  const Size size = view.layout().barSize(bar.windows.size(), 1e5);  // every card shows
  view.update(bar.inputs(), size, 0);
  PreviewBarPainter painter;
  const Scene scene = view.scene(size, 0);
  draw(painter, scene, {});
  EXPECT_EQ(painter.keptPictures(), KeptGroups::kKeptPictures);  // the most recent of 40
  // Whole frames of the first five cards alone: only their pictures stay.
  Scene firstFive = scene;
  int cards = 0;
  std::erase_if(firstFive.items, [&cards](const SceneItem& item) {
    return std::holds_alternative<SceneGroup>(item) && ++cards > 5;
  });
  for (int frame = 0; frame < 2; ++frame) draw(painter, firstFive, {});
  EXPECT_EQ(painter.keptPictures(), 5u);
}

// What the painter keeps for a bar is held by the bar's content: when the bar hides and its
// window lets go of the content, all of it goes.
TEST(KeptGroups, WhatThePainterKeepsForABarGoesWhenTheBarHides) {
  testing::PreviewBarWorld world(testing::shippedPreviewSession("default.json"));
  world.hover("com.apple.Safari");
  ASSERT_TRUE(world.controller.barWindow());
  auto content =
      std::dynamic_pointer_cast<PreviewBarContent>(world.controller.barWindow()->content());
  ASSERT_TRUE(content);
  const Size size = world.controller.barWindow()->frame().size;
  PreviewBarPainter painter;
  QImage image(QSizeF(size.width * 2, size.height * 2).toSize(),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  {
    QPainter p(&image);
    painter.paint(p, *content, QSizeF(size.width, size.height), world.p.dispatch.clock().now());
  }
  EXPECT_GT(PreviewBarPainter::cacheBytes(*content), 0u);
  EXPECT_EQ(painter.cacheBytes(), 0u);  // the painter itself holds nothing of the bar
  const std::weak_ptr<void> kept = content->painterCaches();
  content.reset();
  world.leave();
  EXPECT_FALSE(world.controller.barWindow()->content());
  EXPECT_TRUE(kept.expired());
}

}  // namespace
}  // namespace brellow::ui
