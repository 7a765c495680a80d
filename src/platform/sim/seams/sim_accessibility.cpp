/*
 * Answers accessibility calls from a simulated session. The permission calls go straight to the
 * session; calls on an element first unwrap the handle into its SimElementKey and pass that on, so
 * the session decides every result beyond a bad handle. The object keeps no state but the session
 * it refers to, which is either its own or the caller's.
 */
#include "platform/sim/seams/sim_accessibility.h"

namespace brellow {

// ownSession_ is declared before session_ in the class, so it is already built when the reference
// binds to it; swapping the members would break this.
SimAccessibility::SimAccessibility()
    : ownSession_(std::make_unique<SimSession>()), session_(*ownSession_) {}

// ownSession_ stays null here, and the caller's session must outlive this object.
SimAccessibility::SimAccessibility(SimSession& session) : session_(session) {}

SimAccessibility::~SimAccessibility() = default;

bool SimAccessibility::isProcessTrusted() {
  return session_.accessibilityTrusted();
}

bool SimAccessibility::isProcessTrustedWithPrompt() {
  return session_.promptForAccessibility();
}

AXUIElementRef SimAccessibility::createApplication(pid_t pid) {
  // The session is not asked, so a handle is made for any pid, running or not.
  return SimElement::make({pid, SimElementKind::application, 0});
}

AXCopyResult SimAccessibility::copyAttributeValue(const AXUIElementRef& element,
                                                  std::string_view attribute) {
  const SimElementKey* key = SimElement::keyOf(element);
  if (!key) return {AXError::illegalArgument, std::nullopt};
  return session_.copyAttributeValue(*key, attribute);
}

AXError SimAccessibility::setAttributeValue(const AXUIElementRef& element,
                                            std::string_view attribute, const AXValue& value) {
  const SimElementKey* key = SimElement::keyOf(element);
  if (!key) return AXError::illegalArgument;
  return session_.setAttributeValue(*key, attribute, value);
}

AXError SimAccessibility::performAction(const AXUIElementRef& element, std::string_view action) {
  const SimElementKey* key = SimElement::keyOf(element);
  if (!key) return AXError::illegalArgument;
  return session_.performAction(*key, action);
}

AXError SimAccessibility::getWindow(const AXUIElementRef& element, std::uint32_t& windowId) {
  const SimElementKey* key = SimElement::keyOf(element);
  // windowId is left untouched on this path.
  if (!key) return AXError::illegalArgument;
  return session_.windowNumberOf(*key, windowId);
}

}  // namespace brellow
