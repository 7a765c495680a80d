#pragma once

// The Qt side of this application's alerts on the simulated desktop: the painter of an
// alert's window, and the wait of a modal alert, which keeps Qt's event loop turning (the real
// pointer, the main queue, timers) until the alert is answered or the application quits.

#include <QEventLoop>
#include <functional>
#include <vector>

#include "brellow_sim/sim_alerts.h"
#include "ui/content_painter.h"

namespace brellow::sim {

class AlertContentPainter final : public ui::ContentPainter {
 public:
  void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
             double now) override;
};

class DesktopModalLoop {
 public:
  // Runs Qt's loop, nested, until `done()` holds or giveUp(). Main thread.
  void wait(const std::function<bool()>& done);
  // `done()` may hold now: every wait looks again.
  void wake();
  // The application quits: every wait ends, now and later.
  void giveUp();
  SimAlerts::Waiting waiting();

 private:
  std::vector<QEventLoop*> loops_;
  bool givenUp_ = false;
};

}  // namespace brellow::sim
