#include "brellow_sim/desktop/desktop_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <set>

#include "brellow_sim/desktop/desktop_accessibility.h"
#include "brellow_sim/desktop/desktop_painter.h"
#include "brellow_sim/desktop/desktop_title_text.h"
#include "platform/sim/model/sim_mouse_events.h"

namespace brellow::sim {

namespace {

// A wheel notch is 120 eighths of a degree; the platform counts one line per notch.
constexpr double kAngleUnitsPerLine = 120.0;
// About one frame of a 60 Hz display.
constexpr int kFrameMilliseconds = 16;

// The session's button for Qt's: any beyond the first three is "other".
MouseButton mouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::left;
    case Qt::RightButton:
      return MouseButton::right;
    case Qt::MiddleButton:
      return MouseButton::middle;
    default:
      return MouseButton::other;
  }
}

// The session's buttons held, for Qt's.
std::set<MouseButton> heldButtons(Qt::MouseButtons held) {
  std::set<MouseButton> buttons;
  for (const Qt::MouseButton b :
       {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton})
    if (held.testFlag(b)) buttons.insert(mouseButton(b));
  return buttons;
}

}  // namespace

// What a change, on whatever thread it happens, reaches: one refresh queued on the main
// thread at a time, and none after the view is gone.
struct DesktopView::Refresher {
  explicit Refresher(Dispatch& dispatch) : dispatch(dispatch) {}
  void changed(const std::shared_ptr<Refresher>& self) {
    // The exchange sets the flag and reads its old value in one atomic step, so when several
    // threads report changes at once, one of them queues the refresh and the rest rely on it.
    if (queued.exchange(true)) return;
    dispatch.main().async([self] {
      // Cleared before the refresh, not after: a change that arrives while the picture is being
      // made then queues another refresh instead of being lost.
      self->queued = false;
      if (self->view) self->view->refresh(false);
    });
  }
  Dispatch& dispatch;
  std::atomic<bool> queued{false};
  DesktopView* view = nullptr;  // main thread
};

DesktopView::DesktopView(SimDesktop& desktop, Dispatch& dispatch,
                         const ui::ContentPainters& painters, const TextMetrics& metrics,
                         double scale, QWidget* parent)
    : QWidget(parent),
      desktop_(desktop),
      dispatch_(dispatch),
      painters_(painters),
      scale_(scale),
      maker_(desktop, metrics, scale),
      route_(desktop, dispatch.clock()),
      refresher_(std::make_shared<Refresher>(dispatch)) {
  // The windows' titles in the fonts the rest of the desktop is drawn with.
  desktop_.session.setTitleText(std::make_shared<DesktopTitleText>());
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle("Brellow — simulated desktop");
  refresher_->view = this;
  auto changed = [weak = std::weak_ptr<Refresher>(refresher_)] {
    if (auto r = weak.lock()) r->changed(r);
  };
  desktop_.session.setChangeHandler(changed);
  desktop_.floatingWindows.setChangeHandler(changed);
  desktop_.statusBar.setChangeHandler(changed);
  route_.setMenuEntryAt([this](GlobalPoint p) { return picture_.menuEntryAt(p); });
  picture_ = maker_.make();
  ui::installAccessibleTrees();
  setFixedSize((QSizeF(picture_.bounds.width(), picture_.bounds.height()) * scale_).toSize());
}

DesktopView::~DesktopView() {
  // The handlers go first, so that no new refresh is asked for; clearing `view` then turns one
  // already queued into a no-op. `view` is a plain pointer, so this has to run on the main thread.
  desktop_.session.setChangeHandler(nullptr);
  desktop_.floatingWindows.setChangeHandler(nullptr);
  desktop_.statusBar.setChangeHandler(nullptr);
  refresher_->view = nullptr;
}

GlobalPoint DesktopView::globalPoint(QPointF p) const {
  // The pointer is somewhere in the pixel Qt names by its top-left corner: its centre stands
  // for it. On a desktop drawn smaller than its points, the top-left corner of the last row
  // lies more than a point above the screen's edge, where a pressed-against edge (the Dock
  // moving to that display) could never be reached.
  return {(p.x() + 0.5) / scale_ + picture_.bounds.minX(),
          (p.y() + 0.5) / scale_ + picture_.bounds.minY()};
}

QPointF DesktopView::widgetPoint(GlobalPoint g) const {
  return {(g.x - picture_.bounds.minX()) * scale_, (g.y - picture_.bounds.minY()) * scale_};
}

void DesktopView::refresh(bool force) {
  DesktopPicture next = maker_.make();
  // A picture that changes by itself later (a notice going) is made again then, once.
  if (next.changesAt && next.changesAt != picture_.changesAt) {
    const double delay = std::max(0.0, *next.changesAt - dispatch_.clock().now());
    dispatch_.main().asyncAfter(delay, [weak = std::weak_ptr<Refresher>(refresher_)] {
      if (auto r = weak.lock(); r && r->view) r->view->refresh(false);
    });
  }
  if (!force && next == picture_) return;
  // When only this application's windows changed, only where they were and are is drawn.
  const bool systemLayersSame = next.bounds == picture_.bounds &&
                                next.windows == picture_.windows && next.dock == picture_.dock &&
                                next.menuBar == picture_.menuBar;
  QRegion dirty;
  if (systemLayersSame) {
    for (const auto* windows : {&picture_.ownWindows, &next.ownWindows})
      for (const auto& w : *windows)
        dirty += QRectF(widgetPoint(w.frame.origin),
                        QSizeF(w.frame.width() * scale_, w.frame.height() * scale_))
                     .toAlignedRect()
                     .adjusted(-2, -2, 2, 2);
  }
  picture_ = std::move(next);
  if (systemLayersSame) {
    update(dirty);
  } else {
    update();
  }
  ui::accessibleTreeChanged(*this);
}

std::optional<AccessibleElement> DesktopView::accessibleTree() const {
  return desktopAccessibility(picture_, desktop_, dispatch_.clock().now(), scale_);
}

bool DesktopView::pressAccessible(std::string_view id) {
  return pressDesktopAccessible(picture_, desktop_, id);
}

void DesktopView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  // Set before scaling, because the event's region is in widget pixels.
  painter.setClipRegion(event->region());
  painter.scale(scale_, scale_);
  // One time serves the whole paint, so the drawing and the decision to queue another frame agree.
  const double now = dispatch_.clock().now();
  paintDesktopLayers(painter, picture_, painters_, now, scale_, layers_, &images_);
  images_.forgetUnused();
  ++paintCount_;
  if (painted_) painted_(picture_);
  // Again in a frame while something moves; nothing at all once everything is still.
  if (frameQueued_ || !(picture_.animating() || contentsAnimate(picture_, painters_, now))) return;
  // Keeps one timer pending at most, even when other changes cause extra paints before it fires.
  frameQueued_ = true;
  // With `this` as context, Qt drops the call if the view is destroyed first. The refresh is
  // forced because time has moved on even if the picture compares equal; the chain ends at a paint
  // that finds nothing moving.
  QTimer::singleShot(kFrameMilliseconds, this, [this] {
    frameQueued_ = false;
    refresh(true);
  });
}

void DesktopView::send(CGEventType type, GlobalPoint location, double scrollY, double scrollX) {
  CGEvent event{type, location};
  event.scrollDeltaY = scrollY;
  event.scrollDeltaX = scrollX;
  route_.deliver(event);
}

void DesktopView::mouseMoveEvent(QMouseEvent* event) {
  const GlobalPoint p = globalPoint(event->position());
  desktop_.session.setPointer(p);
  route_.deliver(pointerMoveEvent(heldButtons(event->buttons()), p));
}

void DesktopView::mousePressEvent(QMouseEvent* event) {
  const GlobalPoint p = globalPoint(event->position());
  desktop_.session.setPointer(p);
  route_.deliver(mouseEvent(mouseButton(event->button()), MouseAction::press, p));
}

void DesktopView::mouseReleaseEvent(QMouseEvent* event) {
  route_.deliver(mouseEvent(mouseButton(event->button()), MouseAction::release,
                            globalPoint(event->position())));
}

void DesktopView::wheelEvent(QWheelEvent* event) {
  // Qt's angle is positive away from the user (up) and to the left, as the session's lines.
  const QPoint angle = event->angleDelta();
  // One notch of 120 becomes 1 line, and a finer step of 30 becomes 0.25; fractions are passed on
  // unrounded.
  send(CGEventType::scrollWheel, globalPoint(event->position()), angle.y() / kAngleUnitsPerLine,
       angle.x() / kAngleUnitsPerLine);
}

void DesktopView::leaveEvent(QEvent*) {
  // The pointer left the simulated screen: it rests beyond its top-left corner, on nothing.
  const GlobalPoint outside{picture_.bounds.minX() - 1, picture_.bounds.minY() - 1};
  desktop_.session.setPointer(outside);
  send(CGEventType::mouseMoved, outside);
}

}  // namespace brellow::sim
