#pragma once

// Alerts and open panels on a simulated session. An alert takes the answer a test or script
// queued for it; with none queued and a host that shows alerts (brellow-sim's desktop and
// scripts), it is put on screen and the host's loop runs until the user answers it (the
// pointer on a button, a script's `alert choose`), as a modal alert runs on a Mac; without
// either it takes its default, the first button, at once. An open panel without a queued
// answer is cancelled. Every request is kept for inspection, and a request made off the main
// thread (which the platform would refuse) is counted.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace brellow {

class SimDialogs final : public Dialogs {
 public:
  // How the host shows an alert and waits for its answer. Main thread.
  struct AlertHost {
    // Puts the alert on screen; calling `choose` with a button's index answers it. Returns what
    // takes it off the screen again.
    std::function<std::function<void()>(const AlertRequest&, std::function<void(int)> choose)> show;
    // Runs the host's loop until `answered()` holds, or until the host can wait no longer (it
    // quits, its script ends): the alert is then dismissed and answers its last button.
    std::function<void(const std::function<bool()>& answered)> wait;
  };

  // `isMainThread` tells whether the calling thread is the main one; without it every call
  // counts as made there.
  explicit SimDialogs(std::function<bool()> isMainThread = {})
      : isMainThread_(std::move(isMainThread)) {}

  int runAlert(const AlertRequest& request) override;
  std::vector<std::string> runOpenPanel(const OpenPanelRequest& request) override;

  // Nothing: alerts without a queued answer take their first button at once.
  void setAlertHost(std::shared_ptr<const AlertHost> host);
  void queueAlertAnswer(int buttonIndex);
  void queueOpenPanelAnswer(std::vector<std::string> paths);
  std::vector<AlertRequest> alerts() const;
  // The alerts on screen now, waiting for their answers (an alert an alert's answer opened
  // last).
  std::vector<AlertRequest> shownAlerts() const;
  std::vector<OpenPanelRequest> openPanels() const;
  // Alerts and panels asked for off the main thread so far.
  int requestsOffTheMainThread() const;

 private:
  void noteThread();  // with mutex_ held

  const std::function<bool()> isMainThread_;
  mutable std::mutex mutex_;
  int offMainThread_ = 0;
  std::shared_ptr<const AlertHost> host_;
  std::deque<int> alertAnswers_;
  std::deque<std::vector<std::string>> panelAnswers_;
  std::vector<AlertRequest> alerts_;
  std::vector<AlertRequest> shown_;
  std::vector<OpenPanelRequest> panels_;
};

}  // namespace brellow
