// A person's pointer reaches a floating window's content through the widget the same way a
// script's does through the simulated session: as the content's own pointer events.
#include "ui/content_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "base/virtual_dispatch.h"
#include "picture_compare.h"

namespace brellow::ui {
namespace {

// Keeps a copy of each event in arrival order, so a test can match them by index against what it
// sent.
class RecordingContent final : public FloatingWindowContent {
 public:
  void handlePointer(const PointerEvent& e) override { events.push_back(e); }
  std::vector<PointerEvent> events;
};

// Paints in points: blue over the whole size, then a white square from 10 to 30 on both axes,
// which gives the scale test two places of known colour.
class SolidPainter final : public ContentPainter {
 public:
  void paint(QPainter& painter, const FloatingWindowContent&, const QSizeF& size,
             double) override {
    ++paints;
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(20, 120, 220));
    painter.fillRect(QRectF(10, 10, 20, 20), Qt::white);
  }
  int paints = 0;
};

TEST(ContentWidget, QtPointerInputBecomesTheContentsPointerEvents) {
  VirtualDispatch dispatch;
  auto content = std::make_shared<RecordingContent>();
  SolidPainter painter;
  ContentWidget widget(content, painter, dispatch.clock());
  widget.resize(200, 100);
  // The two positions differ by (500, 400), so passing on the global one would fail the location
  // checks.
  const QPointF at(30, 40), global(530, 440);

  QEnterEvent enter(at, at, global);
  QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  // Only the angle delta is set, where Qt counts 120 to a usual wheel notch: 240 and -120 must
  // arrive as 2 and -1.
  QWheelEvent wheel(at, global, QPoint(), QPoint(240, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // sendEvent delivers before it returns, so events on the stack are enough and the sending order
  // is the recorded order.
  for (QEvent* e : std::initializer_list<QEvent*>{&enter, &move, &press, &release, &wheel})
    QApplication::sendEvent(&widget, e);

  using Kind = PointerEvent::Kind;
  // Ends the test here, as with fewer than five events the indexing below would run past the end.
  ASSERT_EQ(content->events.size(), 5u);
  const Kind kinds[] = {Kind::entered, Kind::moved, Kind::pressed, Kind::released, Kind::scrolled};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(content->events[i].kind, kinds[i]);
    EXPECT_EQ(content->events[i].location, (ViewPoint{30, 40}));
  }
  EXPECT_EQ(content->events[2].button, PointerEvent::Button::right);
  EXPECT_EQ(content->events[4].scrollDeltaX, 2);
  EXPECT_EQ(content->events[4].scrollDeltaY, -1);
}

TEST(ContentWidget, APictureIsDrawnAtTheGivenScale) {
  VirtualDispatch dispatch;
  auto content = std::make_shared<RecordingContent>();
  SolidPainter painter;
  ContentWidget widget(content, painter, dispatch.clock());
  widget.resize(60, 40);
  const QImage picture = widget.picture(2.0);
  EXPECT_EQ(picture.size(), QSize(120, 80));
  // Drawn at scale 1, the square would end at pixel 30 and this one would not be white.
  EXPECT_EQ(QColor(picture.pixel(40, 40)), QColor(Qt::white));   // (20, 20) points
  // Pixel (100, 70) is point (50, 35), outside the square.
  EXPECT_EQ(QColor(picture.pixel(100, 70)), QColor(20, 120, 220));
}

}  // namespace
}  // namespace brellow::ui
