#pragma once

// Alerts and open panels on a simulated session: answered from queues the scenario fills
// (an alert without a queued answer takes its default, the first button; an open panel
// without one is cancelled). Every request is kept for inspection, and a request made off the
// main thread (which the platform would refuse) is counted.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace brellow {

class SimDialogs final : public Dialogs {
 public:
  // `isMainThread` tells whether the calling thread is the main one; without it every call
  // counts as made there.
  explicit SimDialogs(std::function<bool()> isMainThread = {})
      : isMainThread_(std::move(isMainThread)) {}

  int runAlert(const AlertRequest& request) override;
  std::vector<std::string> runOpenPanel(const OpenPanelRequest& request) override;

  void queueAlertAnswer(int buttonIndex);
  void queueOpenPanelAnswer(std::vector<std::string> paths);
  std::vector<AlertRequest> alerts() const;
  std::vector<OpenPanelRequest> openPanels() const;
  // Alerts and panels asked for off the main thread so far.
  int requestsOffTheMainThread() const;

 private:
  void noteThread();  // with mutex_ held

  const std::function<bool()> isMainThread_;
  mutable std::mutex mutex_;
  int offMainThread_ = 0;
  std::deque<int> alertAnswers_;
  std::deque<std::vector<std::string>> panelAnswers_;
  std::vector<AlertRequest> alerts_;
  std::vector<OpenPanelRequest> panels_;
};

}  // namespace brellow
