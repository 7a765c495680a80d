#pragma once

// Alerts and open panels on a simulated session: answered from queues the scenario fills
// (an alert without a queued answer takes its default, the first button; an open panel
// without one is cancelled). Every request is kept for inspection.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace brellow {

class SimDialogs final : public Dialogs {
 public:
  int runAlert(const AlertRequest& request) override;
  std::vector<std::string> runOpenPanel(const OpenPanelRequest& request) override;

  void queueAlertAnswer(int buttonIndex);
  void queueOpenPanelAnswer(std::vector<std::string> paths);
  std::vector<AlertRequest> alerts() const;
  std::vector<OpenPanelRequest> openPanels() const;

 private:
  mutable std::mutex mutex_;
  std::deque<int> alertAnswers_;
  std::deque<std::vector<std::string>> panelAnswers_;
  std::vector<AlertRequest> alerts_;
  std::vector<OpenPanelRequest> panels_;
};

}  // namespace brellow
