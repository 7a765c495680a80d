#pragma once

// An update checker on real threads: the libcurl transfer service, a real HTTP server on
// 127.0.0.1, a RealDispatch whose main loop (on the test's thread) shows the alerts, and the
// simulated session's dialogs, workspace and application. A check is waited for by running the
// main loop until the work its reply queued has run: the transfer's completion is followed by
// one more main-queue task that ends the loop, so no test sleeps.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/real_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/curl/curl_web_transfer.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_current_application.h"
#include "platform/sim/seams/sim_desktop.h"
#include "settings/settings_manager.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "update/update_checker.h"
#include "update/update_manifest.h"

namespace brellow::testing {

// Forwards to the curl service and, once a reply's completion has run (and queued whatever
// alert it queues), queues the end of the main loop behind it. Keeps every request it sent, and
// fails the test for one that would leave this machine.
class ObservedWebTransfer final : public WebTransfer {
 public:
  explicit ObservedWebTransfer(RealDispatch& dispatch) : dispatch_(dispatch) {}

  void dataTask(const URLRequest& request, Completion completion) override {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    auto finish = [this, completion = std::move(completion)](URLTransferResult result) {
      completion(std::move(result));
      dispatch_.main().async([this] {
        ++finished_;
        dispatch_.mainLoop().stop();
      });
    };
    // Tests talk only to servers they start on this machine.
    if (!isLoopbackWebAddress(request.url)) {
      ADD_FAILURE() << "a transfer to " << request.url << " would leave this machine";
      return finish(URLTransferResult{std::nullopt, 0, "refused: not on this machine"});
    }
    curl_.dataTask(request, std::move(finish));
  }

  std::vector<URLRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Main thread.
  int finishedCount() const { return finished_; }

 private:
  RealDispatch& dispatch_;
  mutable std::mutex mutex_;
  std::vector<URLRequest> requests_;
  int finished_ = 0;      // main thread
  CurlWebTransfer curl_;  // last member: its destructor joins the transfer threads first
};

struct UpdateCheckSession {
  // A bound for one check that only a broken build reaches.
  static constexpr double generousSeconds = 30;
  // The running application's version unless a test changes it.
  static constexpr const char* runningVersion = "1.2.0";
  static constexpr const char* manifestPath = "/brellow/updates/version.json";

  explicit UpdateCheckSession(double timeoutSeconds = UpdateChecker::requestTimeoutSeconds,
                              std::string locale = "en_US")
      : locale(std::move(locale)) {
    application.setInfoDictionaryString(SimCurrentApplication::shortVersionKey, runningVersion);
    makeChecker(server.url(manifestPath), timeoutSeconds);
  }

  void makeChecker(std::string url, double timeoutSeconds) {
    checker = std::make_unique<UpdateChecker>(
        UpdateChecker::Dependencies{dispatch, transfer, desktop.dialogs, desktop.workspace,
                                    application, settings, log},
        std::move(url), timeoutSeconds);
  }

  // The manifest the endpoint answers with.
  void serveManifest(LocalHttpServer::Reply reply) { server.serve(manifestPath, std::move(reply)); }
  void serveManifest(std::string json) { serveManifest(LocalHttpServer::Reply(std::move(json))); }

  // Checks and runs the main loop until the check's reply has been dealt with (its alert, if
  // any, shown and answered). False if that did not happen within the bound.
  [[nodiscard]] bool check(bool manual) {
    const int before = transfer.finishedCount();
    checker->checkForUpdates(manual);
    return waitForChecks(before + 1);
  }
  [[nodiscard]] bool waitForChecks(int count) {
    const double deadline = dispatch.clock().now() + generousSeconds;
    while (transfer.finishedCount() < count && dispatch.clock().now() < deadline) {
      dispatch.mainLoop().runFor(deadline - dispatch.clock().now());
    }
    return transfer.finishedCount() >= count;
  }

  // Every alert was shown on the main thread, as the platform requires.
  std::vector<AlertRequest> alerts() const {
    EXPECT_EQ(desktop.dialogs.requestsOffTheMainThread(), 0) << "an alert off the main thread";
    return desktop.dialogs.alerts();
  }
  std::vector<std::string> openedURLs() const { return control.openedURLs(); }
  std::string logText() {
    log.flush();
    return home.read("Library/Logs/Brellow/brellow.log");
  }

  TempHome home;
  LocalHttpServer server;
  RealDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::string locale;
  SimDesktop desktop{dispatch};
  SimSessionControl control{desktop.session};
  SimCurrentApplication application;
  Platform platform = desktop.platform(notifications, output, defaults, home.path(), locale);
  SettingsManager settings{platform};
  DebugLogger log{dispatch, output, home.path()};
  ObservedWebTransfer transfer{dispatch};
  std::unique_ptr<UpdateChecker> checker;
};

}  // namespace brellow::testing
