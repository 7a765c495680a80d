// The preview bar on screen: a full paint of the bar with 12 cards at the Retina scale, one
// frame of a hover animation, and the memory the bar holds for its 12 cards. Offscreen images
// (QT_QPA_PLATFORM=offscreen), the packaged fonts. Goals (printed as goal_ms): a full paint
// within 2 ms and an animation frame within 0.5 ms. Each is measured twice: with the cards'
// faces kept between frames (as the application draws) and drawn anew in every frame (as it
// drew before). Qt's raster engine hands parts of large fills to a thread pool, so the times
// are the process's CPU time. The program keeps that pool to one thread, as the applications
// do (ui/paint_threads.h); BRELLOW_BENCH_QT_POOL=1 leaves it at Qt's size, as they drew before.
// Run unpinned, as the applications run; pinned to one core (taskset -c 1) the hand-offs cost
// least:
//
//   build/release/bench/views_bench

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sim/model/sim_window_image.h"
#include "preview/preview_bar_view.h"
#include "ui/paint_threads.h"
#include "ui/preview_bar_painter.h"
#include "ui/ui_fonts.h"
#include "windows/thumbnail_scaler.h"

namespace brellow {
namespace {

constexpr double kScale = 2.0;
constexpr double kMaxWidth = 1368;  // 95% of a 1440-point screen
constexpr std::size_t kCards = 12;

struct BarProperties {
  std::vector<WindowInfo> windows;
  std::map<std::uint32_t, ImageRef> thumbnails;

  BarProperties() {
    for (std::uint32_t i = 0; i < kCards; ++i) {
      WindowInfo w;
      w.id = w.windowId = 100 + i;
      w.title = "Document " + std::to_string(i + 1) + " — a long title that is cut at its end";
      w.ownerName = "TextEdit";
      windows.push_back(w);
      // As the thumbnail service makes them: a Retina capture scaled into 320 × 200 points.
      SimWindowLook look{
          .content = SimWindowContent::text, .title = w.title, .variant = w.windowId};
      const ImageRef capture = makeSyntheticWindowImage(look, {1280, 800}, kScale);
      thumbnails[w.windowId] = std::make_shared<const Image>(createThumbnail(*capture, 320, 200));
    }
  }
  PreviewBarInputs inputs(std::optional<std::uint32_t> hovered = std::nullopt) const {
    return PreviewBarInputs::from(windows, thumbnails, {100}, hovered, {}, false, true, 100);
  }
};

struct Canvas {
  QImage image;
  explicit Canvas(Size size)
      : image(QSizeF(size.width * kScale, size.height * kScale).toSize(),
              QImage::Format_ARGB32_Premultiplied) {
    image.setDevicePixelRatio(kScale);
  }
  // One frame of the whole bar as the window draws it: cleared, then painted.
  void paint(ui::PreviewBarPainter& painter, const PreviewBarView& view, Size size, double now) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    painter.paintScene(p, view.scene(size, now));
  }
  // A frame that redraws only `region`, as the window does while something moves: the region
  // cleared, then painted under a clip.
  void paint(ui::PreviewBarPainter& painter, const PreviewBarView& view, Size size, double now,
             const QRegion& region) {
    QPainter p(&image);
    p.setClipRegion(region);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRectF(0, 0, size.width, size.height), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    painter.paintScene(p, view.scene(size, now));
  }
};

// What a window redraws of the bar in the frame after `now`.
QRegion changingRegion(const PreviewBarView& view, Size size, double now) {
  QRegion region;
  for (const ViewRect& r : view.changingAreas(size, now))
    region += QRectF(r.minX(), r.minY(), r.width(), r.height()).toAlignedRect();
  return region;
}

using Faces = ui::PreviewBarPainter::CardFaceDrawing;

// A full paint of the bar at rest (the cards' faces or converted thumbnails and the shadow made
// by an earlier frame).
void BM_BarFullPaint12CardsRetina(benchmark::State& state, Faces faces) {
  const BarProperties bar;
  PreviewBarView view;
  const Size size = view.layout().barSize(kCards, kMaxWidth);
  view.update(bar.inputs(), size, 0);
  ui::PreviewBarPainter painter(faces);
  Canvas canvas(size);
  canvas.paint(painter, view, size, 10);
  for (auto _ : state) {
    canvas.paint(painter, view, size, 10);
    benchmark::DoNotOptimize(canvas.image.constBits());
  }
  state.counters["goal_ms"] = 2;
}
BENCHMARK_CAPTURE(BM_BarFullPaint12CardsRetina, kept, Faces::kept)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BarFullPaint12CardsRetina, eachFrame, Faces::eachFrame)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The first paint of a new bar: every thumbnail converted for Qt (and each card's face drawn)
// and the shadow blurred anew.
void BM_BarFirstPaint12CardsRetina(benchmark::State& state, Faces faces) {
  const BarProperties bar;
  PreviewBarView view;
  const Size size = view.layout().barSize(kCards, kMaxWidth);
  view.update(bar.inputs(), size, 0);
  Canvas canvas(size);
  for (auto _ : state) {
    ui::PreviewBarPainter painter(faces);
    canvas.paint(painter, view, size, 10);
    benchmark::DoNotOptimize(canvas.image.constBits());
  }
}
BENCHMARK_CAPTURE(BM_BarFirstPaint12CardsRetina, kept, Faces::kept)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BarFirstPaint12CardsRetina, eachFrame, Faces::eachFrame)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Frames of a hover transition (0.15 s) at 120 Hz, in turn: the hovered card grows and its
// shadow deepens. The window redraws what moves: the hovered card's reach, where its
// neighbours' edges are drawn again too. The first transition makes the shadows of the steps;
// the figure is a frame of a later one. With `wholeBar`, every frame draws the whole bar (what
// a window that could not redraw a part would pay).
void hoverFrames(benchmark::State& state, bool wholeBar, Faces faces) {
  const BarProperties bar;
  PreviewBarView view;
  const Size size = view.layout().barSize(kCards, kMaxWidth);
  view.update(bar.inputs(), size, 0);
  view.update(bar.inputs(103), size, 1.0);
  ui::PreviewBarPainter painter(faces);
  Canvas canvas(size);
  constexpr int kFrames = 18;  // 0.15 s at 120 Hz
  const auto frameTime = [](int f) { return 1.0 + f / 120.0; };
  std::vector<QRegion> regions;
  for (int f = 0; f < kFrames; ++f) {
    canvas.paint(painter, view, size, frameTime(f));
    regions.push_back(changingRegion(view, size, frameTime(f > 0 ? f - 1 : 0)));
  }
  int frame = 0;
  for (auto _ : state) {
    const int f = frame++ % kFrames;
    if (wholeBar)
      canvas.paint(painter, view, size, frameTime(f));
    else
      canvas.paint(painter, view, size, frameTime(f), regions[f]);
    benchmark::DoNotOptimize(canvas.image.constBits());
  }
  if (!wholeBar) state.counters["goal_ms"] = 0.5;
  state.counters["redrawn_points"] = regions.back().boundingRect().width() *
                                     static_cast<double>(regions.back().boundingRect().height());
}
void BM_HoverAnimationFrame(benchmark::State& state, Faces faces) {
  hoverFrames(state, false, faces);
}
void BM_HoverAnimationFrameWholeBar(benchmark::State& state, Faces faces) {
  hoverFrames(state, true, faces);
}
BENCHMARK_CAPTURE(BM_HoverAnimationFrame, kept, Faces::kept)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoverAnimationFrame, eachFrame, Faces::eachFrame)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoverAnimationFrameWholeBar, kept, Faces::kept)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoverAnimationFrameWholeBar, eachFrame, Faces::eachFrame)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Memory: the heap the bar's view takes for its 12 cards, and what the painter keeps between
// frames (card faces, or converted thumbnails; shadows), beside the thumbnails themselves (which
// the model holds whether or not the bar shows). Counters, in KiB.
void BM_BarMemory12Cards(benchmark::State& state, Faces faces) {
  const auto heap = [] { return static_cast<double>(mallinfo2().uordblks); };
  for (auto _ : state) {
    const double start = heap();
    auto bar = std::make_unique<BarProperties>();
    const double withThumbnails = heap();
    auto view = std::make_unique<PreviewBarView>();
    const Size size = view->layout().barSize(kCards, kMaxWidth);
    view->update(bar->inputs(), size, 0);
    const double withView = heap();
    auto painter = std::make_unique<ui::PreviewBarPainter>(faces);
    Canvas canvas(size);
    const double withCanvas = heap();
    canvas.paint(*painter, *view, size, 10);
    const double painted = heap();
    state.counters["thumbnails_KiB"] = (withThumbnails - start) / 1024;
    state.counters["view_KiB"] = (withView - withThumbnails) / 1024;
    state.counters["painter_caches_KiB"] = (painted - withCanvas) / 1024;
    state.counters["painter_cache_pixels_KiB"] = painter->cacheBytes() / 1024.0;
    state.counters["frame_KiB"] = (withCanvas - withView) / 1024;
  }
}
BENCHMARK_CAPTURE(BM_BarMemory12Cards, kept, Faces::kept)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BarMemory12Cards, eachFrame, Faces::eachFrame)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brellow

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!std::getenv("BRELLOW_BENCH_QT_POOL")) brellow::ui::keepPaintingOnOneThread();
  QGuiApplication app(argc, argv);
  if (!brellow::ui::installFonts()) return 1;
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
