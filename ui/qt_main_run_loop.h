#pragma once

// Qt's event loop behind the main-loop seam: the main queue's tasks are run by the Qt
// event loop of the thread that made this object (the GUI thread), delayed ones run from
// single-shot timers, and run / run for a while / stop drive a QEventLoop. Given to
// RealDispatch, it makes Qt's loop the application's main loop: the logic cannot tell.

#include <memory>
#include <string>

#include "base/main_loop.h"

class QObject;

namespace brellow::ui {

class QtMainRunLoop final : public MainRunLoop {
 public:
  // Needs a QCoreApplication (or QApplication) that outlives it.
  QtMainRunLoop();
  ~QtMainRunLoop() override;

  const std::string& label() const override { return label_; }
  void async(Task task) override;
  void sync(Task task) override;
  WorkItemRef asyncAfter(double delaySeconds, Task task) override;

  void run() override;
  void runFor(double seconds) override;
  void stop() override;

 private:
  struct State;
  std::string label_ = "com.apple.main-thread";
  std::shared_ptr<State> state_;
};

}  // namespace brellow::ui
