/*
 * Assembles the seams of a run on a Mac and hands them to the logic as one Platform. The
 * constructor registers the content painters and wires up the window styling and the quit action;
 * after that the seams are only listed by field name. The caller in main declares the host before
 * the services built on it, so the services are destroyed first.
 */
#include "brellow/mac_host.h"

#include <cstdlib>
#include <locale>

#include "platform/mac/mac_window_style.h"
#include "settings_window/settings_window_content.h"
#include "ui/preview_painters.h"
#include "ui/settings_window_painter.h"

namespace brellow::mac {

namespace {

// What Qt cannot set, on the window's own NSWindow.
void styleNatively(const ui::NativeWindowRequest& request) {
  // On a Mac winId() is the widget's NSView, and asking for it makes Qt create the native view if
  // there is none yet. The last field has the opposite sense of the request: takesKeyboard true is
  // passed on as false.
  applyNativeWindowStyle(reinterpret_cast<void*>(request.widget->winId()),
                         NativeWindowStyle{request.level, request.collectionBehavior,
                                           request.ignoresMouseEvents, !request.takesKeyboard});
}

// Returns the registry it was given so that the constructor can fill it inside its initializer
// list, before the floating windows receive it.
ui::ContentPainters& withPainters(ui::ContentPainters& painters) {
  ui::addPreviewPainters(painters);
  painters.add<SettingsWindowContent>(std::make_unique<ui::SettingsWindowPainter>());
  return painters;
}

// An unset HOME gives an empty path, because building a path from a null pointer is undefined.
std::filesystem::path homeFolder() {
  const char* home = std::getenv("HOME");
  return home ? std::filesystem::path(home) : std::filesystem::path();
}

// "zh_Hans_CN", "en_US": the user's first preferred language, as the system's locale names it.
std::string localeIdentifier() {
  // "zh_CN.UTF-8" becomes "zh_CN". Without a dot find() returns npos and substr keeps the whole
  // text; an unset or empty LANG gives "en_US".
  const char* lang = std::getenv("LANG");
  std::string locale = lang && *lang ? lang : "en_US";
  return locale.substr(0, locale.find('.'));
}

}  // namespace

// Members are built in declaration order, not in the order written here. painters must stay
// declared before floatingWindows, since withPainters() fills it while floatingWindows is being
// initialized.
MacHost::MacHost(Dispatch& d, std::function<void()> terminate)
    : dispatch(d),
      floatingWindows(d, withPainters(painters), styleNatively),
      statusBar(std::move(terminate)) {}

// The home folder and locale are read from the environment on each call; a Platform already made
// keeps its earlier values. Designated initializers must follow the field order of Platform, so a
// new seam goes in at its field's place.
Platform MacHost::platform() {
  return Platform{.dispatch = dispatch,
                  .notifications = notifications,
                  .standardOutput = output,
                  .userDefaults = userDefaults,
                  .loginItems = loginItems,
                  .distributedNotifications = distributedNotifications,
                  .accessibility = accessibility,
                  .homeFolder = homeFolder(),
                  .localeIdentifier = localeIdentifier(),
                  .eventTaps = eventTaps,
                  .windowServer = windowServer,
                  .workspace = workspace,
                  .screens = screens,
                  .dynamicLibraries = dynamicLibraries,
                  .processManager = processManager,
                  .floatingWindows = floatingWindows,
                  .eventMonitors = eventMonitors,
                  .dialogs = dialogs,
                  .currentApplication = currentApplication,
                  .webTransfer = webTransfer,
                  .statusBar = statusBar,
                  .textMetrics = textMetrics};
}

// Accessibility entries come first, then the window server's. The diagnosis keeps this order and
// adds its own two names at the end.
std::vector<PrivateEntry> adapterPrivateEntries() {
  std::vector<PrivateEntry> entries = MacAccessibility::privateEntries();
  for (PrivateEntry& entry : MacWindowServer::privateEntries()) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace brellow::mac
