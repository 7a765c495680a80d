/*
 * Answers permission queries from a switch and fails every element call with a null element or an
 * invalid-element error. Both fields are atomic, so a test may flip the switch or read the count
 * from another thread.
 */
#pragma once

#include <atomic>

#include "platform/accessibility.h"

namespace brellow {

// Accessibility with only the permission switch and no elements: for tests of the
// application shell, which need nothing more.
class SimAccessibility final : public Accessibility {
 public:
  bool isProcessTrusted() override { return trusted_.load(); }
  bool isProcessTrustedWithPrompt() override {
    // Counts the prompt but grants nothing; only setTrusted changes the answer.
    promptCount_.fetch_add(1);
    return trusted_.load();
  }
  AXUIElementRef createApplication(pid_t) override { return nullptr; }
  AXCopyResult copyAttributeValue(const AXUIElementRef&, std::string_view) override {
    return {AXError::invalidUIElement, std::nullopt};
  }
  AXError setAttributeValue(const AXUIElementRef&, std::string_view, const AXValue&) override {
    return AXError::invalidUIElement;
  }
  AXError performAction(const AXUIElementRef&, std::string_view) override {
    return AXError::invalidUIElement;
  }
  // The window id argument is left untouched, so callers must check the error first.
  AXError getWindow(const AXUIElementRef&, std::uint32_t&) override {
    return AXError::invalidUIElement;
  }
  void setTrusted(bool trusted) { trusted_.store(trusted); }
  int promptCount() const { return promptCount_.load(); }

 private:
  std::atomic<bool> trusted_{false};
  std::atomic<int> promptCount_{0};
};

}  // namespace brellow
