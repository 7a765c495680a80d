#include "platform/sim/seams/sim_dialogs.h"

namespace brellow {

void SimDialogs::noteThread() {
  if (isMainThread_ && !isMainThread_()) ++offMainThread_;
}

int SimDialogs::requestsOffTheMainThread() const {
  std::lock_guard lock(mutex_);
  return offMainThread_;
}

int SimDialogs::runAlert(const AlertRequest& request) {
  std::lock_guard lock(mutex_);
  noteThread();
  alerts_.push_back(request);
  if (alertAnswers_.empty()) return 0;
  const int answer = alertAnswers_.front();
  alertAnswers_.pop_front();
  return answer;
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

std::vector<OpenPanelRequest> SimDialogs::openPanels() const {
  std::lock_guard lock(mutex_);
  return panels_;
}

}  // namespace brellow
