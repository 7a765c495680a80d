#pragma once

// The accessibility seam on the system's accessibility interface (HIServices). Application
// elements get a short messaging timeout, so a busy application blocks its callers for a
// fraction of a second rather than several. The private window-number entry is resolved once;
// without it getWindow answers notImplemented.

#include <vector>

#include "platform/accessibility.h"
#include "platform/mac/private_entries.h"

namespace brellow::mac {

class MacAccessibility final : public Accessibility {
 public:
  static constexpr float kMessagingTimeoutSeconds = 0.25f;

  bool isProcessTrusted() override;
  bool isProcessTrustedWithPrompt() override;
  AXUIElementRef createApplication(pid_t pid) override;
  AXCopyResult copyAttributeValue(const AXUIElementRef& element,
                                  std::string_view attribute) override;
  AXError setAttributeValue(const AXUIElementRef& element, std::string_view attribute,
                            const AXValue& value) override;
  AXError performAction(const AXUIElementRef& element, std::string_view action) override;
  AXError getWindow(const AXUIElementRef& element, std::uint32_t& windowId) override;

  static std::vector<PrivateEntry> privateEntries();
};

}  // namespace brellow::mac
