/*
 * Connects one floating-window content to Qt: paint events go to the painter, pointer and wheel
 * events become PointerEvents for the content, and accessibility requests are passed on to it. The
 * content calls back through its needs-display handler, which schedules a repaint and reports the
 * tree's changes. While the painter reports an animation, each paint event schedules the next one
 * with a one-shot timer. Painter and clock are held by reference and must outlive the widget,
 * whereas the content is shared.
 */
#include "ui/content_widget.h"

#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWheelEvent>

namespace brellow::ui {

namespace {

// A wheel notch is 120 eighths of a degree; the platform counts one line per notch.
constexpr double kAngleUnitsPerLine = 120.0;

// Qt::NoButton falls to `other` too, so entered, exited and moved events carry that value.
PointerEvent::Button buttonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return PointerEvent::Button::left;
    case Qt::RightButton:
      return PointerEvent::Button::right;
    case Qt::MiddleButton:
      return PointerEvent::Button::middle;
    default:
      return PointerEvent::Button::other;
  }
}

}  // namespace

ContentWidget::ContentWidget(std::shared_ptr<FloatingWindowContent> content,
                             ContentPainter& painter, const Clock& clock, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), painter_(painter), clock_(clock) {
  // Without tracking, Qt reports moves only while a button is held, and hovering would not reach
  // the content.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
  installAccessibleTrees();
  // Uses the member, since the constructor's parameter has been moved from by now.
  content_->setNeedsDisplayHandler([this] {
    update();
    accessibleTreeChanged(*this);
  });
}

ContentWidget::~ContentWidget() {
  // The content is shared and may outlive the widget; a handler left in place would then call into
  // a destroyed object.
  content_->setNeedsDisplayHandler(nullptr);
}

QImage ContentWidget::picture(double scale) const {
  // The size is rounded to whole pixels: 101 × 50 points at scale 1.5 give 151.5 × 75, so an image
  // of 152 × 75. Setting the ratio before the painter opens lets the content be drawn in points.
  QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  painter_.paint(painter, *content_, QSizeF(size()), clock_.now());
  return image;
}

std::optional<AccessibleElement> ContentWidget::accessibleTree() const {
  // Accessibility is an optional second interface of the content; one without it yields no tree,
  // and its presses return false.
  const auto* accessible = dynamic_cast<const AccessibleContent*>(content_.get());
  if (!accessible) return std::nullopt;
  return accessible->accessibility(
      Size{static_cast<double>(width()), static_cast<double>(height())}, clock_.now());
}

bool ContentWidget::pressAccessible(std::string_view id) {
  auto* accessible = dynamic_cast<AccessibleContent*>(content_.get());
  return accessible && accessible->pressAccessible(id);
}

void ContentWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  // The painter may leave alone what this frame does not redraw.
  painter.setClipRegion(event->region());
  // One reading of the clock serves the drawing, the animation test and the areas, so all three
  // describe the same moment.
  const double now = clock_.now();
  painter_.paint(painter, *content_, QSizeF(size()), now);
  // About one frame later, what moves, while something moves; nothing at all once it is still.
  if (!painter_.isAnimating(*content_, now)) return;
  QRegion changing;
  for (const QRectF& area : painter_.changingAreas(*content_, QSizeF(size()), now))
    changing += area.toAlignedRect();
  // Passing `this` as the timer's context cancels the call if the widget is destroyed before it
  // fires.
  QTimer::singleShot(16, this, [this, changing] { update(changing); });
}

void ContentWidget::send(PointerEvent::Kind kind, QPointF at, Qt::MouseButton button) {
  PointerEvent event;
  event.kind = kind;
  event.location = {at.x(), at.y()};
  event.button = buttonOf(button);
  content_->handlePointer(event);
}

void ContentWidget::enterEvent(QEnterEvent* event) {
  send(PointerEvent::Kind::entered, event->position());
}

void ContentWidget::leaveEvent(QEvent*) {
  // A leave event carries no position, so the cursor's present place is used, which may lie
  // outside the widget.
  send(PointerEvent::Kind::exited, mapFromGlobal(QCursor::pos()));
}

void ContentWidget::mouseMoveEvent(QMouseEvent* event) {
  send(PointerEvent::Kind::moved, event->position());
}

void ContentWidget::mousePressEvent(QMouseEvent* event) {
  send(PointerEvent::Kind::pressed, event->position(), event->button());
}

void ContentWidget::mouseReleaseEvent(QMouseEvent* event) {
  send(PointerEvent::Kind::released, event->position(), event->button());
}

void ContentWidget::wheelEvent(QWheelEvent* event) {
  PointerEvent pointer;
  pointer.kind = PointerEvent::Kind::scrolled;
  pointer.location = {event->position().x(), event->position().y()};
  // Fractions are kept: an angle of 120 gives 1 line and one of 30 gives 0.25, so fine scrolling
  // is not lost.
  pointer.scrollDeltaX = event->angleDelta().x() / kAngleUnitsPerLine;
  pointer.scrollDeltaY = event->angleDelta().y() / kAngleUnitsPerLine;
  content_->handlePointer(pointer);
}

}  // namespace brellow::ui
