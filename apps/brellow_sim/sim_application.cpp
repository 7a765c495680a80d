/*
 * Wires one simulated run together and adds what a run prints beyond the application's own log
 * lines. Network requests pass through up to two wrappers around the curl transfer, chosen by
 * whether there is a script and whether the dispatch is virtual. The services are built on the
 * outermost of these, the delegate on the services, and the notification echo and the permission
 * toggle both print through the services' logger. Construction therefore depends on the member
 * order in the header.
 */
#include "brellow_sim/sim_application.h"

#include <string>

#include "base/printable_text.h"
#include "base/virtual_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/sim/control/sim_session_control.h"

namespace brellow::sim {

namespace {

// Shows the notifications that cross subsystem borders, so a run tells what the logic decided.
std::vector<NotificationToken> echoNotifications(NotificationCenter& center, StandardOutput& out) {
  std::vector<NotificationToken> tokens;
  for (const char* name : {"DockIconClicked", "HidePreviewBarForcefully", "WindowDidClose"}) {
    tokens.push_back(center.addObserver(name, [&out](const Notification& n) {
      std::string line = "[sim] notification " + n.name;
      // Each entry is added as " key=value". Strings pass through printableText and integers are
      // written in decimal; a value of neither type would leave just "key=".
      for (const auto& [key, value] : n.userInfo) {
        line += " " + key + "=";
        if (auto* text = std::get_if<std::string>(&value)) line += printableText(*text);
        if (auto* number = std::get_if<std::int64_t>(&value)) line += std::to_string(*number);
      }
      out.writeLine(line);
    }));
  }
  return tokens;
}

void scheduleAccessibilityToggle(Dispatch& dispatch, SimDesktop& desktop, StandardOutput& out,
                                 std::optional<double> after) {
  if (!after) return;
  dispatch.main().asyncAfter(*after, [&desktop, &out] {
    // The state is read when the timer fires, not when it is set, so the toggle reverses whatever
    // the session holds by then.
    SimSession& session = desktop.session;
    SimSessionControl control{session};
    control.setAccessibilityTrusted(!session.accessibilityTrusted());
    out.writeLine(session.accessibilityTrusted() ? "[sim] Accessibility permission granted"
                                                 : "[sim] Accessibility permission revoked");
  });
}

}  // namespace

// The initializers call transfer() and output() on a half-built object. That works because both
// wrappers come before services, and services before echo; moving those members would make the
// calls read unconstructed ones.
SimApplication::SimApplication(Dispatch& dispatch, const SimSessionConfig& config,
                               const SimOptions& options, TextMetrics& textMetrics)
    : userDefaults(FileUserDefaults::standardLocation(options.home), processOutput),
      desktop(dispatch, config),
      localTransfer(options.scriptFile ? std::make_unique<LocalWebTransfer>(webTransfer)
                                       : nullptr),
      awaitedTransfer(dynamic_cast<VirtualDispatch*>(&dispatch)
                          ? std::make_unique<AwaitedWebTransfer>(
                                localTransfer ? static_cast<WebTransfer&>(*localTransfer)
                                              : webTransfer,
                                dispatch)
                          : nullptr),
      services(desktop.platform(notifications, processOutput, userDefaults, options.home,
                                options.locale, transfer(), textMetrics),
               options.updateInfoURL.value_or("")),
      delegate(services, standardAppComponents(services)),
      echo(echoNotifications(notifications, output())) {
  scheduleAccessibilityToggle(dispatch, desktop, output(), options.toggleAccessibilityAfter);
}

// Returns the outermost wrapper: a script on the virtual clock goes through awaitedTransfer, then
// localTransfer, then curl, while a script in real time skips the first.
WebTransfer& SimApplication::transfer() {
  if (awaitedTransfer) return *awaitedTransfer;
  if (localTransfer) return *localTransfer;
  return webTransfer;
}

StandardOutput& SimApplication::output() {
  return services.debugLogger().orderedOutput();
}

}  // namespace brellow::sim
