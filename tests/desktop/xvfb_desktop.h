#pragma once

// The simulated desktop on a real X server, for end-to-end tests and the latency benchmark:
// an Xvfb of our own (a free display, found by the server itself), a real pointer moved and
// clicked through the XTest extension (the X server sends the window real events, as a mouse
// would), and the application on real threads with Qt's loop as its main loop, its desktop
// shown in a window at the top-left of the screen.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app_delegate.h"
#include "base/real_dispatch.h"
#include "brellow_sim/desktop/desktop_painter.h"
#include "brellow_sim/desktop/desktop_toolkit.h"
#include "brellow_sim/desktop/desktop_view.h"
#include "brellow_sim/sim_application.h"
#include "platform/sim/model/session_file.h"
#include "settings_window/settings_window_content.h"
#include "ui/qt_main_run_loop.h"
#include "ui/qt_text_metrics.h"

namespace brellow::testing {

// An Xvfb server on a display it chose; stopped when this goes.
class XvfbServer {
 public:
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) {
      error_ = "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      error_ = "cannot fork";
      return;
    }
    // The server writes its display number when it is ready for clients.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10'000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb did not start (is the xvfb package installed?)";
      stop();
      return;
    }
    display_ = ":" + number;
  }
  ~XvfbServer() { stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }

 private:
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

// The X server's pointer, moved and clicked as a person's mouse would (XTest).
class RealPointer {
 public:
  explicit RealPointer(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (x_ && !XTestQueryExtension(x_, &event, &error, &major, &minor)) {
      XCloseDisplay(x_);
      x_ = nullptr;
    }
  }
  ~RealPointer() {
    if (x_) XCloseDisplay(x_);
  }
  RealPointer(const RealPointer&) = delete;
  RealPointer& operator=(const RealPointer&) = delete;

  bool ok() const { return x_ != nullptr; }
  void moveTo(QPoint screen) {
    XTestFakeMotionEvent(x_, -1, screen.x(), screen.y(), CurrentTime);
    XFlush(x_);
  }
  void press(unsigned button = 1) {
    XTestFakeButtonEvent(x_, button, True, CurrentTime);
    XFlush(x_);
  }
  void release(unsigned button = 1) {
    XTestFakeButtonEvent(x_, button, False, CurrentTime);
    XFlush(x_);
  }

 private:
  Display* x_ = nullptr;
};

// The application on the default session, on real threads with Qt's main loop, its desktop
// shown at `scale` in a window at the screen's top-left corner.
class LiveDesktop {
 public:
  // `updateURL`: where its update check asks (by default a port nobody listens on).
  explicit LiveDesktop(const std::filesystem::path& home, double scale = 1,
                       std::string updateURL = "http://127.0.0.1:9/brellow/updates/version.json")
      : app_(dispatch_, defaultSession(), options(home, std::move(updateURL)), metrics_) {
    sim::addDesktopPainters(painters_);
    app_.userDefaults.set(kHasLaunchedBeforeKey, true);  // no settings window at launch
    view_ = std::make_unique<sim::DesktopView>(app_.desktop, dispatch_, painters_, metrics_, scale);
    view_->move(0, 0);
    view_->show();
    dispatch_.main().async([this] { app_.delegate.applicationDidFinishLaunching(); });
    waitFor([this] { return view_->windowHandle() && view_->windowHandle()->isExposed(); }, 10);
    dispatch_.mainLoop().runFor(0.3);
  }
  ~LiveDesktop() {
    app_.delegate.applicationWillTerminate();
    dispatch_.mainLoop().runFor(0.05);
    view_.reset();
    dispatch_.shutDown();
  }

  sim::SimApplication& app() { return app_; }
  const TextMetrics& metrics() const { return metrics_; }
  sim::DesktopView& view() { return *view_; }
  RealDispatch& dispatch() { return dispatch_; }

  // Runs the main loop until `done` holds or `seconds` have passed; whether it holds.
  bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      dispatch_.mainLoop().runFor(0.005);
    }
    return true;
  }
  // Where a session point is on the X screen.
  QPoint screenPoint(GlobalPoint p) const {
    return view_->mapToGlobal(view_->widgetPoint(p)).toPoint();
  }
  QPoint dockIcon(const char* bundleId) const {
    const auto frame = app_.desktop.session.dockItemFrame(bundleId);
    return screenPoint({frame->midX(), frame->midY()});
  }
  // What the X server shows where the desktop's window is.
  QImage screen() const {
    const QPoint origin = view_->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), view_->width(), view_->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The picture the desktop drew last, drawn again offscreen at the window's scale.
  QImage expected() {
    const double scale = view_->width() / view_->picture().bounds.width();
    return sim::desktopImage(view_->picture(), painters_, dispatch_.clock().now(), scale, nullptr)
        .convertToFormat(QImage::Format_RGB32);
  }

 private:
  static SimSessionConfig defaultSession() {
    return loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/default.json").config.value();
  }
  static sim::SimOptions options(const std::filesystem::path& home, std::string updateURL) {
    sim::SimOptions o;
    o.home = home;
    o.updateInfoURL = std::move(updateURL);
    return o;
  }

  RealDispatch dispatch_{std::make_shared<ui::QtMainRunLoop>()};
  ui::QtTextMetrics metrics_;
  ui::ContentPainters painters_;
  sim::SimApplication app_;
  std::unique_ptr<sim::DesktopView> view_;
};

}  // namespace brellow::testing
