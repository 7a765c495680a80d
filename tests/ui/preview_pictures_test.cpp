// Pictures of the window preview, compared with the references in tests/ui/pictures/: the bar
// empty and with 1, 3 and 12 windows, a hovered card, the fade masks, indicators, the
// placeholder, a title taken from the owner, and the large preview in both alignments. The bar
// is drawn from its Qt-free half (the view fed plain inputs, as the model's properties reach
// it) by the painter the application registers; thumbnails are the simulated session's
// window pictures scaled as the thumbnail service scales captures.
#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>

#include "base/virtual_dispatch.h"
#include "picture_compare.h"
#include "platform/sim/model/sim_window_image.h"
#include "preview/large_preview_content.h"
#include "preview/preview_bar_view.h"
#include "ui/content_widget.h"
#include "ui/large_preview_painter.h"
#include "ui/preview_bar_painter.h"
#include "windows/thumbnail_scaler.h"

namespace brellow::ui {
namespace {

using brellow::testing::matchesPicture;

// The 1440-point screen of the default session: the bar is at most 1368 points wide.
constexpr double kMaxWidth = 1368;

WindowInfo window(std::uint32_t id, std::string title, std::string owner = "Safari") {
  WindowInfo w;
  w.id = w.windowId = id;
  w.title = std::move(title);
  w.ownerName = std::move(owner);
  return w;
}

// A simulated window's look: its kinds taken in turn by number, so the bars show each.
SimWindowLook look(std::uint32_t id, std::string title) {
  SimWindowLook look;
  look.content = static_cast<SimWindowContent>(id % 8);
  look.title = std::move(title);
  look.variant = id;
  return look;
}

// A window's thumbnail as the thumbnail service makes it: the capture at the Retina scale,
// scaled down into 320 × 200 points.
ImageRef thumbnail(const WindowInfo& w, Size points) {
  const ImageRef capture = makeSyntheticWindowImage(look(w.windowId, w.title), points, 2.0);
  return std::make_shared<const Image>(createThumbnail(*capture, 320, 200));
}

struct Bar {
  std::vector<WindowInfo> windows;
  std::map<std::uint32_t, ImageRef> thumbnails;
  std::set<std::uint32_t> active;
  std::optional<std::uint32_t> hovered;
  std::map<std::uint32_t, double> bumps;
  bool canScrollLeft = false;
  bool canScrollRight = false;
  std::optional<std::uint32_t> scrollTarget;

  PreviewBarInputs inputs() const {
    return PreviewBarInputs::from(windows, thumbnails, active, hovered, bumps, canScrollLeft,
                                  canScrollRight, scrollTarget);
  }
  void add(std::uint32_t id, std::string title, Size points = {1100, 740}) {
    windows.push_back(window(id, std::move(title)));
    thumbnails[id] = thumbnail(windows.back(), points);
  }
};

class PreviewPictures : public ::testing::Test {
 protected:
  // The bar shown with `bar`'s properties, then changed to `later` (when given) at time 1 and
  // drawn at `at`, when every animation it started has come to rest unless told otherwise.
  QImage draw(const Bar& bar, double scale, const Bar* later = nullptr, double at = 10) {
    PreviewBarView view;
    const Size size = layoutSize(bar);
    view.update(bar.inputs(), size, 0);
    if (later) view.update(later->inputs(), size, 1);
    return paint(view.scene(size, at), scale);
  }

  QImage paint(const Scene& scene, double scale) {
    QImage image(QSizeF(scene.size.width * scale, scene.size.height * scale).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter_.paintScene(painter, scene);
    return image;
  }

  static Size layoutSize(const Bar& bar) {
    return PreviewBarLayout().barSize(bar.windows.size(), kMaxWidth);
  }

  PreviewBarPainter painter_;
};

TEST_F(PreviewPictures, EmptyBar) {
  const QImage picture = draw(Bar{}, 2.0);
  EXPECT_EQ(picture.size(), QSize(80, 360));  // the background alone, 180 points high
  EXPECT_TRUE(matchesPicture(picture, "bar_empty"));
}

TEST_F(PreviewPictures, OneWindow) {
  Bar bar;
  bar.add(101, "Apple");
  bar.active = {101};
  EXPECT_TRUE(matchesPicture(draw(bar, 2.0), "bar_one_window"));
}

TEST_F(PreviewPictures, ThreeWindows) {
  Bar bar;
  bar.add(101, "Apple");
  bar.add(102, "Brellow – Dock previews", {1600, 500});  // wider than 16:10: cut left and right
  bar.add(103, "Weather Forecast", {500, 800});          // taller: cut top and bottom
  bar.active = {101};
  EXPECT_TRUE(matchesPicture(draw(bar, 1.0), "bar_three_windows"));
}

TEST_F(PreviewPictures, TwelveWindowsAtTheStartShowOnlyTheRightMask) {
  Bar bar;
  for (std::uint32_t i = 0; i < 12; ++i) bar.add(200 + i, "Window " + std::to_string(i + 1));
  bar.active = {200};
  bar.canScrollRight = true;  // the model's indicators with the target at the first window
  bar.scrollTarget = 200;
  const QImage picture = draw(bar, 2.0);
  EXPECT_EQ(picture.size(), QSize(2736, 360));  // capped at 95% of the screen
  EXPECT_TRUE(matchesPicture(picture, "bar_twelve_windows_right_mask"));
}

TEST_F(PreviewPictures, ScrolledToTheMiddleBothMasksShow) {
  Bar bar;
  for (std::uint32_t i = 0; i < 12; ++i) bar.add(200 + i, "Window " + std::to_string(i + 1));
  Bar scrolled = bar;
  scrolled.scrollTarget = 205;
  scrolled.canScrollLeft = scrolled.canScrollRight = true;
  EXPECT_TRUE(matchesPicture(draw(bar, 1.0, &scrolled), "bar_scrolled_both_masks"));
}

TEST_F(PreviewPictures, HoveredCardWithItsCloseButtonAndEnlargedThumbnail) {
  Bar bar;
  bar.add(101, "Apple");
  bar.add(102, "Brellow – Dock previews");
  bar.add(103, "Weather Forecast");
  Bar hovered = bar;
  hovered.hovered = 102;
  EXPECT_TRUE(matchesPicture(draw(bar, 2.0, &hovered), "card_hovered"));
}

TEST_F(PreviewPictures, ActiveAndInactiveIndicators) {
  Bar bar;
  bar.add(101, "Active window");
  bar.add(102, "Inactive window");
  bar.active = {101};
  EXPECT_TRUE(matchesPicture(draw(bar, 2.0), "indicators_active_inactive"));
}

TEST_F(PreviewPictures, MinimizedWindowsIndicator) {
  Bar bar;
  bar.add(101, "Shown");
  bar.add(102, "Minimized");
  bar.add(103, "Minimized, marked active");
  bar.windows[1].isMinimized = bar.windows[2].isMinimized = true;
  bar.active = {101, 103};
  EXPECT_TRUE(matchesPicture(draw(bar, 2.0), "indicator_minimized"));
}

TEST_F(PreviewPictures, PlaceholderWithoutThumbnail) {
  Bar bar;
  bar.windows = {window(101, "Not captured yet")};
  EXPECT_TRUE(matchesPicture(draw(bar, 2.0), "card_placeholder"));
}

TEST_F(PreviewPictures, EmptyTitleShowsTheOwnersName) {
  Bar bar;
  bar.add(101, "");
  bar.windows.push_back(window(102, "", ""));  // both empty: the line keeps its place
  bar.thumbnails[102] = thumbnail(bar.windows.back(), {800, 500});
  EXPECT_TRUE(matchesPicture(draw(bar, 1.0), "card_owner_name"));
}

// While a bar animates its window redraws only what moves (the view's changing areas, cleared
// and painted again under a clip, as the widget does): frame after frame, the picture stays
// the one a whole frame draws.
TEST_F(PreviewPictures, FramesThatRedrawOnlyWhatMovesAddUpToWholeFrames) {
  Bar three;
  three.add(101, "Apple");
  three.add(102, "Brellow – Dock previews");
  three.add(103, "Weather Forecast");
  three.active = {101};
  Bar twelve;
  for (std::uint32_t i = 0; i < 12; ++i) twelve.add(200 + i, "Window " + std::to_string(i + 1));
  twelve.scrollTarget = 200;
  twelve.canScrollRight = true;
  const auto with = [](Bar bar, auto change) {
    change(bar);
    return bar;
  };
  const struct {
    const char* what;
    Bar before, after;
  } cases[] = {
      {"hover", three, with(three, [](Bar& b) { b.hovered = 102; })},
      {"hover moves on", with(three, [](Bar& b) { b.hovered = 101; }),
       with(three, [](Bar& b) { b.hovered = 103; })},
      {"bump and minimize", three,
       with(three,
            [](Bar& b) {
              b.bumps[101] = 1;
              b.windows[2].isMinimized = true;
            })},
      {"scroll", twelve,
       with(twelve,
            [](Bar& b) {
              b.scrollTarget = 206;
              b.canScrollLeft = true;
            })},
  };
  constexpr double scale = 2.0;
  for (const auto& c : cases) {
    PreviewBarView view;
    const Size size = layoutSize(c.before);
    view.update(c.before.inputs(), size, 0);
    view.update(c.after.inputs(), size, 1);
    // The change itself is drawn whole (the content asks for it); then each frame, 1/60 s
    // later, redraws what was moving.
    double now = 1;
    QImage window = paint(view.scene(size, now), scale);
    int frames = 0;
    while (view.isAnimating(now)) {
      QRegion changing;
      for (const ViewRect& area : view.changingAreas(size, now))
        changing += QRectF(area.minX(), area.minY(), area.width(), area.height()).toAlignedRect();
      now += 1.0 / 60;
      ++frames;
      QPainter painter(&window);
      painter.setClipRegion(changing);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(QRectF(0, 0, size.width, size.height), Qt::transparent);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
      painter_.paintScene(painter, view.scene(size, now));
      painter.end();
      if (frames % 4 == 0 || !view.isAnimating(now)) {
        EXPECT_EQ(window, paint(view.scene(size, now), scale)) << c.what << " at " << now;
      }
    }
    EXPECT_GT(frames, 5) << c.what;
  }
}

// The large preview through the widget that shows a window's content, as on screen.
class LargePreviewPictures : public ::testing::Test {
 protected:
  QImage draw(LargePreviewAlignment alignment) {
    ContentPainters painters;
    painters.add<LargePreviewContent>(std::make_unique<LargePreviewPainter>());
    // A 300 × 200-point window captured at the Retina scale, in a window 380 points wide.
    const ImageRef image = makeSyntheticWindowImage(look(9, "Large preview"), {300, 200}, 2.0);
    auto content = std::make_shared<LargePreviewContent>(image, alignment);
    ContentWidget widget(content, *painters.painterFor(*content), dispatch.clock());
    widget.resize(380, 200);
    return widget.picture(2.0);
  }
  VirtualDispatch dispatch;
};

TEST_F(LargePreviewPictures, TopLeft) {
  EXPECT_TRUE(matchesPicture(draw(LargePreviewAlignment::topLeft), "large_preview_top_left"));
}

TEST_F(LargePreviewPictures, TopRight) {
  EXPECT_TRUE(matchesPicture(draw(LargePreviewAlignment::topRight), "large_preview_top_right"));
}

}  // namespace
}  // namespace brellow::ui
