// Qt's event loop as the application's main loop: RealDispatch serves its main queue through
// it, background work comes back to it, and the scenario driver runs a Dock click through it.
#include "ui/qt_main_run_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "base/real_dispatch.h"
#include "platform/sim/script/scenario_driver.h"
#include "sim/default_session.h"

namespace brellow::ui {
namespace {

TEST(QtMainRunLoop, MainQueueWorkAndTimersRunOnTheGuiThreadUntilStopped) {
  auto loop = std::make_shared<QtMainRunLoop>();
  RealDispatch dispatch(loop);
  std::atomic<int> steps{0};
  bool onGuiThread = false;
  auto cancelled = dispatch.main().asyncAfter(0.01, [&] { steps += 100; });
  cancelled->cancel();
  dispatch.global(QualityOfService::userInteractive).async([&] {
    dispatch.main().async([&] {
      onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
      ++steps;
      dispatch.main().asyncAfter(0.02, [&] {
        ++steps;
        dispatch.mainLoop().stop();
      });
    });
  });
  dispatch.mainLoop().runFor(30);
  EXPECT_EQ(steps.load(), 2);
  EXPECT_TRUE(onGuiThread);
}

TEST(QtMainRunLoop, AStopBeforeTheRunEndsItAtOnceAndSyncFromTheGuiThreadRunsInline) {
  auto loop = std::make_shared<QtMainRunLoop>();
  RealDispatch dispatch(loop);
  bool ran = false;
  dispatch.main().sync([&] { ran = true; });
  EXPECT_TRUE(ran);
  dispatch.mainLoop().stop();
  dispatch.mainLoop().runFor(30);  // returns at once
  SUCCEED();
}

TEST(QtMainRunLoop, ALoopTurnedInsideATaskRunsTheTasksQueuedBehindIt) {
  auto loop = std::make_shared<QtMainRunLoop>();
  RealDispatch dispatch(loop);
  bool behindRan = false, ranWhileInside = false;
  // As a modal alert does: a loop of its own, until the task queued behind this one has run.
  dispatch.main().async([&] {
    QEventLoop modal;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (behindRan) modal.quit();
    });
    look.start(1);
    QTimer::singleShot(3000, &modal, &QEventLoop::quit);
    modal.exec();
    ranWhileInside = behindRan;
    dispatch.mainLoop().stop();
  });
  dispatch.main().async([&] { behindRan = true; });
  dispatch.mainLoop().runFor(10);
  EXPECT_TRUE(ranWhileInside);
}

TEST(QtMainRunLoop, TheScenarioDriverRunsADockClickThroughQtsLoop) {
  auto loop = std::make_shared<QtMainRunLoop>();
  RealDispatch dispatch(loop);
  SimDesktop desktop(dispatch, testing::defaultSessionConfig());
  ScenarioDriver driver(desktop, dispatch, dispatch.mainLoop(), 0.02);
  driver.clickDockItem("com.apple.TextEdit");
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.TextEdit");
  EXPECT_EQ(driver.presses().back().outcome.target, SimClickTarget::dockItem);
}

}  // namespace
}  // namespace brellow::ui
