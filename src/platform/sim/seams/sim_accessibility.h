#pragma once

// The accessibility seam over a simulated session. Elements are SimElement handles naming
// (pid, element); reads of attributes an element does not have give attributeUnsupported,
// reads through an element whose window or application has gone give invalidUIElement, and
// everything gives apiDisabled while the session lacks the Accessibility permission.
//
// A default-constructed SimAccessibility has a session of its own (the Dock and the Finder):
// enough for code that only needs the permission, which that session withholds.

#include <memory>

#include "platform/accessibility.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

class SimAccessibility final : public Accessibility {
 public:
  SimAccessibility();
  explicit SimAccessibility(SimSession& session);
  ~SimAccessibility() override;

  bool isProcessTrusted() override;
  bool isProcessTrustedWithPrompt() override;
  AXUIElementRef createApplication(pid_t pid) override;
  AXCopyResult copyAttributeValue(const AXUIElementRef& element,
                                  std::string_view attribute) override;
  AXError setAttributeValue(const AXUIElementRef& element, std::string_view attribute,
                            const AXValue& value) override;
  AXError performAction(const AXUIElementRef& element, std::string_view action) override;
  AXError getWindow(const AXUIElementRef& element, std::uint32_t& windowId) override;

 private:
  std::unique_ptr<SimSession> ownSession_;
  SimSession& session_;
};

}  // namespace brellow
