/*
 * Answers alerts and open panels from queues filled beforehand, first in, first out, and records
 * each request before answering it. An alert that finds its queue empty can instead be shown
 * through the host, which blocks the caller until its wait returns. One mutex guards the queues,
 * records and host pointer, and it is released while the host runs, so the other methods stay
 * usable during an open alert.
 */
#include "platform/sim/seams/sim_dialogs.h"

#include <optional>

namespace brellow {

void SimDialogs::noteThread() {
  // Without a probe nothing is counted.
  if (isMainThread_ && !isMainThread_()) ++offMainThread_;
}

int SimDialogs::requestsOffTheMainThread() const {
  std::lock_guard lock(mutex_);
  return offMainThread_;
}

int SimDialogs::runAlert(const AlertRequest& request) {
  std::shared_ptr<const AlertHost> host;
  {
    std::lock_guard lock(mutex_);
    noteThread();
    alerts_.push_back(request);
    if (!alertAnswers_.empty()) {
      const int answer = alertAnswers_.front();
      alertAnswers_.pop_front();
      return answer;
    }
    // Turning away an alert without buttons here also keeps the fallback index at the end, buttons
    // - 1, from becoming -1.
    if (!host_ || request.buttons.empty()) return 0;
    // This copy keeps the host alive until the alert is over, even if setAlertHost replaces it
    // meanwhile.
    host = host_;
    shown_.push_back(request);
  }
  // Chosen on the main thread while the host's loop runs, like the wait itself.
  auto answer = std::make_shared<std::optional<int>>();
  const int buttons = static_cast<int>(request.buttons.size());
  // The first valid choice stands. With two buttons, only 0 and 1 are taken; other indexes and
  // later calls are ignored.
  const auto hide = host->show(request, [answer, buttons](int index) {
    if (!*answer && index >= 0 && index < buttons) *answer = index;
  });
  host->wait([answer] { return answer->has_value(); });
  if (hide) hide();
  {
    std::lock_guard lock(mutex_);
    // An alert opened during the wait returns before this one does, so the last entry is this
    // alert's own.
    shown_.pop_back();
  }
  // If the wait ended unanswered, the last button counts: index 2 of three.
  return answer->value_or(buttons - 1);
}

std::vector<std::string> SimDialogs::runOpenPanel(const OpenPanelRequest& request) {
  std::lock_guard lock(mutex_);
  noteThread();
  panels_.push_back(request);
  if (panelAnswers_.empty()) return {};
  auto answer = std::move(panelAnswers_.front());
  panelAnswers_.pop_front();
  return answer;
}

void SimDialogs::setAlertHost(std::shared_ptr<const AlertHost> host) {
  std::lock_guard lock(mutex_);
  host_ = std::move(host);
}

void SimDialogs::queueAlertAnswer(int buttonIndex) {
  std::lock_guard lock(mutex_);
  alertAnswers_.push_back(buttonIndex);
}

void SimDialogs::queueOpenPanelAnswer(std::vector<std::string> paths) {
  std::lock_guard lock(mutex_);
  panelAnswers_.push_back(std::move(paths));
}

std::vector<AlertRequest> SimDialogs::alerts() const {
  std::lock_guard lock(mutex_);
  return alerts_;
}

std::vector<AlertRequest> SimDialogs::shownAlerts() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<OpenPanelRequest> SimDialogs::openPanels() const {
  std::lock_guard lock(mutex_);
  return panels_;
}

}  // namespace brellow
