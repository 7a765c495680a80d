/*
 * Draws alert windows and blocks a modal alert's caller in nested Qt loops, which wake() and
 * giveUp() interrupt from within.
 */
#include "brellow_sim/desktop/desktop_alerts.h"

#include "ui/scene_painter.h"

namespace brellow::sim {

// The cast is unchecked, so this painter must be registered for AlertContent only.
void AlertContentPainter::paint(QPainter& painter, const FloatingWindowContent& content,
                                const QSizeF&, double) {
  ui::paintScene(painter, static_cast<const AlertContent&>(content).layout().scene);
}

void DesktopModalLoop::wait(const std::function<bool()>& done) {
  // Waking is only a hint: each time a loop ends the condition is tested again, and a new loop
  // starts if it still fails.
  while (!givenUp_ && !done()) {
    QEventLoop loop;
    loops_.push_back(&loop);
    loop.exec();
    // The pointer must go before the local loop is destroyed, or wake() would reach a dead object.
    loops_.pop_back();
  }
}

void DesktopModalLoop::wake() {
  for (QEventLoop* loop : loops_) loop->quit();
}

void DesktopModalLoop::giveUp() {
  // Set before waking, so that resumed waits see it and end.
  givenUp_ = true;
  wake();
}

SimAlerts::Waiting DesktopModalLoop::waiting() {
  return {.wait = [this](const std::function<bool()>& done) { wait(done); },
          .wake = [this] { wake(); }};
}

}  // namespace brellow::sim
