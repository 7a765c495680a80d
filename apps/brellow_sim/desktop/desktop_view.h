#pragma once

// The simulated desktop in a Qt window a person can point at. It draws the session's picture
// (desktop_picture.h) at `scale` pixels per point and turns the real mouse into the session's
// events, which take the same road as a script's (sim_input_route.h): the event taps first, so
// Dock click toggling and the hover preview run exactly as in scripts, then the status items,
// this application's windows and the system.
//
// It redraws only after a change: the session, its floating windows and its status items say
// when something changed (from any thread; the view hops to the main thread), the view makes a
// new picture and repaints when it differs from the one on screen. While something animates
// it draws again about once a frame, and not at all once everything is still. A screen reader
// reads this application's parts of it (desktop_accessibility.h).

#include <QWidget>
#include <functional>
#include <memory>

#include "base/dispatch.h"
#include "brellow_sim/desktop/desktop_painter.h"
#include "brellow_sim/desktop/desktop_picture.h"
#include "platform/sim/script/sim_input_route.h"
#include "ui/accessible_tree.h"
#include "ui/content_painter.h"
#include "ui/qt_image_cache.h"

namespace brellow::sim {

class DesktopView final : public QWidget, public ui::AccessibleTreeSource {
 public:
  DesktopView(SimDesktop& desktop, Dispatch& dispatch, const ui::ContentPainters& painters,
              const TextMetrics& metrics, double scale, QWidget* parent = nullptr);
  ~DesktopView() override;

  const DesktopPicture& picture() const { return picture_; }
  // The global point (session points) at a point of the widget, and back.
  GlobalPoint globalPoint(QPointF widgetPoint) const;
  QPointF widgetPoint(GlobalPoint global) const;
  // Called after each paint with the picture just drawn (latency probes, tests).
  void setPaintedHandler(std::function<void(const DesktopPicture&)> handler) {
    painted_ = std::move(handler);
  }
  int paintCount() const { return paintCount_; }

  std::optional<AccessibleElement> accessibleTree() const override;
  bool pressAccessible(std::string_view id) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Refresher;
  // Makes a new picture; repaints when it differs (or always, while something animates).
  void refresh(bool force);
  void send(CGEventType type, GlobalPoint location, double scrollY = 0, double scrollX = 0);

  SimDesktop& desktop_;
  Dispatch& dispatch_;
  const ui::ContentPainters& painters_;
  const double scale_;
  DesktopPictureMaker maker_;
  SimInputRoute route_;
  DesktopPicture picture_;
  ui::QtImageCache images_;
  DesktopLayers layers_;
  std::shared_ptr<Refresher> refresher_;
  std::function<void(const DesktopPicture&)> painted_;
  int paintCount_ = 0;
  bool frameQueued_ = false;
};

}  // namespace brellow::sim
