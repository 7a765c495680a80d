// The session's accessibility tree: attribute reads, writes and actions on elements named by
// SimElementKey, computed from the same records as the window list.

#include "platform/sim/model/sim_ax_reply.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

// Answers accessibility reads, writes and actions on element keys from the session's own process,
// window and Dock records, so an element holds no state beyond its key. Reads, writes and actions
// first spend the call's time without the lock, then take the lock and pass the check below. After
// that they look up the element, consult the configured faults and answer or change the model. The
// check tests the permission before counting the call towards a quit, and looks the process up
// last, so one that has just quit is not handed out. Process and window pointers hold only while
// the lock is held.
SimSession::AXReach SimSession::reachApplication(pid_t pid) const {
  if (!accessibilityTrusted_) return {nullptr, AXError::apiDisabled};
  if (quitsBeforeCall(pid)) return {nullptr, AXError::cannotComplete};
  const Process* p = liveProcess(pid);
  if (!p) return {nullptr, AXError::invalidUIElement};
  return {p, AXError::success};
}

// A key can outlive its window, so the number must still be open and belong to the key's process.
// Button keys carry their window's number as target and are resolved here too.
const SimSession::Window* SimSession::elementWindow(const SimElementKey& element) const {
  const Window* w = liveWindow(element.target);
  return w && w->pid == element.pid ? w : nullptr;
}

// The first match in list order wins and is the only one counted. With a "*" fault listed before
// one for AXTitle on the same application, reading AXTitle gives the error of the "*" fault.
std::optional<AXError> SimSession::axFault(const SimElementKey& element, std::string_view name,
                                           SimAXCall call) const {
  if (faults_.readFaults.empty()) return std::nullopt;
  const Process* p = findProcess(element.pid);
  if (!p) return std::nullopt;
  // Only these kinds have a window number as target. A Dock item's target is an index, which could
  // equal some window's number and match a titled fault by accident.
  const bool windowish = element.kind == SimElementKind::window ||
                         element.kind == SimElementKind::closeButton ||
                         element.kind == SimElementKind::minimizeButton;
  for (const auto& f : faults_.readFaults) {
    if (f.call != call || f.bundleId != bundleOf(*p).bundleId) continue;
    if (f.attribute != "*" && f.attribute != name) continue;
    // The title is compared as it stands at the time of the call, and a mismatch only skips this
    // fault; later ones are still tried.
    if (f.windowTitle) {
      auto it = windows_.find(element.target);
      if (!windowish || it == windows_.end() || it->second.details.title != *f.windowTitle)
        continue;
    }
    ++records_.readFaultHits;
    return f.error;
  }
  return std::nullopt;
}

AXCopyResult SimSession::readApplication(const Process& p, std::string_view attribute) const {
  const Bundle& b = bundleOf(p);
  // Shared by AXWindows and AXChildren so that both give the same list. Windows on other desktops
  // and those marked as not in accessibility are left out.
  auto windowElements = [&] {
    std::vector<AXUIElementRef> list;
    for (std::uint32_t n : windowsOf(p.pid, false))
      if (windows_.at(n).details.inAccessibility)
        list.push_back(SimElement::make({p.pid, SimElementKind::window, n}));
    return list;
  };
  if (attribute == kAXRole) return axValue(std::string("AXApplication"));
  if (attribute == kAXTitle) return axValue(b.name);
  if (attribute == "AXHidden") return axValue(p.hidden);
  if (attribute == "AXFrontmost") return axValue(p.pid == frontmost_);
  if (attribute == kAXWindows) return axValue(windowElements());
  if (attribute == kAXChildren) {
    if (b.bundleId == kDockBundleId)
      return axValue(
          std::vector<AXUIElementRef>{SimElement::make({p.pid, SimElementKind::dockList, 0})});
    return axValue(windowElements());
  }
  // Goes through reportedMainOf, as AXMain does, so the two agree while a focus change is still
  // pending. Its 0 means there is no main window, which is a missing value and not an unsupported
  // attribute.
  if (attribute == kAXFocusedWindow || attribute == "AXMainWindow") {
    const std::uint32_t main = reportedMainOf(p.pid);
    if (!main) return axFailure(AXError::noValue);
    return axValue(AXUIElementRef(SimElement::make({p.pid, SimElementKind::window, main})));
  }
  return axUnsupported();
}

AXCopyResult SimSession::readWindow(const Window& w, std::string_view attribute) const {
  const SimWindowSpec& s = w.details;
  if (attribute == kAXRole) return axValue(s.role);
  if (attribute == kAXSubrole) return axValue(s.subrole);
  if (attribute == kAXTitle) return axValue(s.title);
  // The reported position is the frame's origin plus the window's offset: with x at 100 and an
  // offset of 5, this reads 105. The write to AXPosition takes the same offset off again.
  if (attribute == kAXPosition)
    return axValue(
        GlobalPoint{s.frame.minX() + s.axPositionOffset.x, s.frame.minY() + s.axPositionOffset.y});
  if (attribute == kAXSize) return axValue(s.frame.size);
  if (attribute == kAXMinimized) return axValue(s.minimized);
  // Each application has its own main window, so windows of several applications can answer true
  // at once; AXFocused below also needs the application to be frontmost.
  if (attribute == kAXMain) return axValue(reportedMainOf(w.pid) == w.number);
  if (attribute == "AXFocused")
    return axValue(reportedMainOf(w.pid) == w.number && w.pid == frontmost_);
  if (attribute == "AXParent")
    return axValue(AXUIElementRef(SimElement::make({w.pid, SimElementKind::application, 0})));
  if (attribute == kAXCloseButton || attribute == kAXMinimizeButton) {
    const bool close = attribute == kAXCloseButton;
    if (!(close ? s.hasCloseButton : s.hasMinimizeButton)) return axFailure(AXError::noValue);
    const auto kind = close ? SimElementKind::closeButton : SimElementKind::minimizeButton;
    return axValue(AXUIElementRef(SimElement::make({w.pid, kind, w.number})));
  }
  return axUnsupported();
}

AXCopyResult SimSession::readButton(const Window& w, SimElementKind kind,
                                    std::string_view attribute) const {
  const bool close = kind == SimElementKind::closeButton;
  if (attribute == kAXRole) return axValue(std::string("AXButton"));
  if (attribute == kAXSubrole)
    return axValue(std::string(close ? "AXCloseButton" : "AXMinimizeButton"));
  // Placed from the window's frame: for a window at (100, 50) the close button is at (108, 56) and
  // the minimize button at (128, 56). At 14 points wide, they leave 6 points between them.
  if (attribute == kAXPosition)
    return axValue(
        GlobalPoint{w.details.frame.minX() + (close ? 8 : 28), w.details.frame.minY() + 6});
  if (attribute == kAXSize) return axValue(Size{14, 16});
  if (attribute == "AXEnabled") return axValue(true);
  if (attribute == "AXParent")
    return axValue(AXUIElementRef(SimElement::make({w.pid, SimElementKind::window, w.number})));
  return axUnsupported();
}

AXCopyResult SimSession::copyAttributeValue(const SimElementKey& element,
                                            std::string_view attribute) const {
  // Must come before the lock: chargeCall takes the same non-recursive mutex itself. The model can
  // change while the time is spent, so nothing read earlier may be relied on.
  if (chargeCall(element.pid, &SimTiming::axCallCost)) return axFailure(AXError::cannotComplete);
  SessionLock lock(*this);
  const auto [p, error] = reachApplication(element.pid);
  if (!p) return axFailure(error);
  switch (element.kind) {
    case SimElementKind::application:
      if (auto fault = axFault(element, attribute)) return axFailure(*fault);
      return readApplication(*p, attribute);
    case SimElementKind::window:
    case SimElementKind::closeButton:
    case SimElementKind::minimizeButton: {
      const Window* w = elementWindow(element);
      // Checked ahead of the faults, so a closed window answers invalidUIElement and counts no
      // fault hit.
      if (!w) return axFailure(AXError::invalidUIElement);
      if ((element.kind == SimElementKind::closeButton && !w->details.hasCloseButton) ||
          (element.kind == SimElementKind::minimizeButton && !w->details.hasMinimizeButton))
        return axFailure(AXError::invalidUIElement);
      if (auto fault = axFault(element, attribute)) return axFailure(*fault);
      if (element.kind == SimElementKind::window) return readWindow(*w, attribute);
      return readButton(*w, element.kind, attribute);
    }
    case SimElementKind::dockList:
    case SimElementKind::dockItem:
      // A Dock kind paired with another application's pid is refused, since only the Dock's
      // process has these elements.
      if (bundleOf(*p).bundleId != kDockBundleId) return axFailure(AXError::invalidUIElement);
      if (auto fault = axFault(element, attribute)) return axFailure(*fault);
      return readDock(element, attribute);
  }
  return axFailure(AXError::invalidUIElement);
}

AXError SimSession::setAttributeValue(const SimElementKey& element, std::string_view attribute,
                                      const AXValue& v) {
  if (chargeCall(element.pid, &SimTiming::axCallCost)) return AXError::cannotComplete;
  SessionLock lock(*this);
  const auto [p, error] = reachApplication(element.pid);
  if (!p) return error;
  // Here the fault comes before the element is looked up, so a fault without a window title also
  // answers for a window that has closed.
  if (auto fault = axFault(element, attribute, SimAXCall::write)) return *fault;
  // Null when the value is not a boolean. The application branch then falls through to
  // attributeUnsupported, while the window attributes answer illegalArgument.
  const bool* flag = std::get_if<bool>(&v);
  if (element.kind == SimElementKind::application) {
    if (attribute == "AXHidden" && flag) {
      if (*flag) return hideLocked(element.pid) ? AXError::success : AXError::cannotComplete;
      unhideLater(element.pid);
      return AXError::success;
    }
    if (attribute == "AXFrontmost" && flag) {
      // Writing false is accepted and changes nothing; an application gives up the front only when
      // something else takes it.
      if (*flag) activateLater(element.pid, false);
      return AXError::success;
    }
    return AXError::attributeUnsupported;
  }
  if (element.kind != SimElementKind::window) return AXError::attributeUnsupported;
  const Window* w = elementWindow(element);
  if (!w) return AXError::invalidUIElement;
  if (attribute == kAXMinimized) {
    if (!flag) return AXError::illegalArgument;
    // Only minimizing can be refused for want of a button; bringing a window back is not held to
    // this rule.
    if (*flag && !w->details.hasMinimizeButton && macOS_.minimizeNeedsButton)
      return AXError::cannotComplete;
    // Success means the change was accepted. With a lag set, AXMinimized can still read the old
    // value right afterwards.
    minimizeLater(element.target, *flag);
    return AXError::success;
  }
  if (attribute == kAXMain) {
    if (!flag) return AXError::illegalArgument;
    if (*flag && !makeMainLocked(element.target)) return AXError::cannotComplete;
    return AXError::success;
  }
  if (attribute == kAXPosition) {
    auto* point = std::get_if<GlobalPoint>(&v);
    if (!point) return AXError::illegalArgument;
    SimWindowSpec& details = windows_.at(element.target).details;
    // Undoes the offset added on reading: writing 105 with an offset of 5 stores 100, and the next
    // read gives 105 again.
    details.frame.origin = {point->x - details.axPositionOffset.x,
                            point->y - details.axPositionOffset.y};
    return AXError::success;
  }
  if (attribute == kAXSize) {
    auto* size = std::get_if<Size>(&v);
    if (!size) return AXError::illegalArgument;
    windows_.at(element.target).details.frame.size = *size;
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

AXError SimSession::performAction(const SimElementKey& element, std::string_view action) {
  if (chargeCall(element.pid, &SimTiming::axCallCost)) return AXError::cannotComplete;
  SessionLock lock(*this);
  const auto [p, error] = reachApplication(element.pid);
  if (!p) return error;
  if (auto fault = axFault(element, action, SimAXCall::action)) return *fault;
  switch (element.kind) {
    case SimElementKind::application:
    case SimElementKind::dockList:
      return AXError::actionUnsupported;
    case SimElementKind::dockItem: {
      if (bundleOf(*p).bundleId != kDockBundleId) return AXError::invalidUIElement;
      const auto& items = layoutDock().items;
      // The target is a position in the present layout, so with 5 items only 0 to 4 are valid.
      // After the Dock changes, the same key names whatever item now stands there.
      if (element.target >= items.size()) return AXError::invalidUIElement;
      if (action == "AXShowMenu") return AXError::success;
      if (action != kAXPressAction) return AXError::actionUnsupported;
      const SimDockItemState item = items[element.target];  // the press changes the Dock
      // The outcome of the press is not passed on; the caller gets success whatever the click did.
      pressDockItem(item);
      return AXError::success;
    }
    case SimElementKind::window:
    case SimElementKind::closeButton:
    case SimElementKind::minimizeButton:
      break;
  }
  const Window* w = elementWindow(element);
  if (!w) return AXError::invalidUIElement;
  if (element.kind == SimElementKind::window) {
    if (action != kAXRaiseAction) return AXError::actionUnsupported;
    // The rule decides whether this window alone comes forward or the application's windows come
    // with it, this one first.
    if (macOS_.raiseOneWindow) {
      raiseOne(w->number);
    } else {
      bringToFront(w->pid, w->number);
    }
    return AXError::success;
  }
  if (action != kAXPressAction) return AXError::actionUnsupported;
  if (element.kind == SimElementKind::closeButton) {
    if (!w->details.hasCloseButton) return AXError::invalidUIElement;
    // Takes effect at once, unlike minimizing below, which goes through the session's lag. Don't
    // read w after this call.
    close(element.target);
  } else {
    if (!w->details.hasMinimizeButton) return AXError::invalidUIElement;
    minimizeLater(element.target, true);
  }
  return AXError::success;
}

// Skips reachApplication, so the call does not count towards a quit-after-calls fault. The number
// is written only on success; on an error the caller's variable keeps its value.
AXError SimSession::windowNumberOf(const SimElementKey& element, std::uint32_t& number) const {
  // Answered by the window server from the element's own record: no message to the application.
  chargeCall(0, &SimTiming::axCallCost);
  SessionLock lock(*this);
  if (!accessibilityTrusted_) return AXError::apiDisabled;
  if (element.kind != SimElementKind::window) return AXError::illegalArgument;
  const Window* w = elementWindow(element);
  if (!w) return AXError::invalidUIElement;
  // With "*" as the name, only faults set for "*" can match here, not those for a named attribute.
  if (auto fault = axFault(element, "*", SimAXCall::windowNumber)) return *fault;
  number = w->details.reportedNumber.value_or(w->number);
  return AXError::success;
}

}  // namespace brellow
