#pragma once

#include <atomic>

#include "platform/accessibility.h"

namespace brellow {

// The session's accessibility side: the permission is a switch the scenario flips.
class SimAccessibility final : public Accessibility {
 public:
  bool isProcessTrusted() override { return trusted_.load(); }
  bool isProcessTrustedWithPrompt() override {
    promptCount_.fetch_add(1);
    return trusted_.load();
  }
  void setTrusted(bool trusted) { trusted_.store(trusted); }
  int promptCount() const { return promptCount_.load(); }

 private:
  std::atomic<bool> trusted_{false};
  std::atomic<int> promptCount_{0};
};

}  // namespace brellow
