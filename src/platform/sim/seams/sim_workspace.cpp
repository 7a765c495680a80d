/*
 * Maps the session's application records to shared handles, icons and bundle strings. Running
 * applications are looked up by pid and turned into handles by handleFor; bundle queries go
 * through bundleAt, which searches the installed applications by path. The mutex guards only the
 * two caches, handles and icons.
 */
#include "platform/sim/seams/sim_workspace.h"

#include "platform/sim/model/sim_app_icon.h"
#include "platform/sim/seams/sim_running_application.h"

namespace brellow {

// The first call for a pid creates the handle; later calls return it and ignore the state passed
// in. Entries are not removed, so a handle remains the same object after its process quits.
RunningApplicationRef SimWorkspace::handleFor(const SimApplicationState& state) {
  std::lock_guard lock(mutex_);
  auto& handle = handles_[state.pid];
  if (!handle) handle = std::make_shared<SimRunningApplication>(session_, state);
  return handle;
}

std::vector<RunningApplicationRef> SimWorkspace::runningApplications() {
  std::vector<RunningApplicationRef> result;
  for (const auto& app : session_.runningApplications()) result.push_back(handleFor(app));
  return result;
}

std::vector<RunningApplicationRef> SimWorkspace::runningApplications(const std::string& bundleId) {
  std::vector<RunningApplicationRef> result;
  for (const auto& app : session_.runningApplications())
    if (app.bundleId == bundleId) result.push_back(handleFor(app));
  return result;
}

RunningApplicationRef SimWorkspace::runningApplication(pid_t pid) {
  auto state = session_.process(pid);
  // A process the session still knows but that is not running gives no handle.
  if (!state || !state->running) return nullptr;
  return handleFor(*state);
}

RunningApplicationRef SimWorkspace::frontmostApplication() {
  auto pid = session_.frontmostPid();
  return pid ? runningApplication(*pid) : nullptr;
}

void SimWorkspace::openApplication(const std::string& path, bool activates) {
  session_.openApplication(path, activates);
}

bool SimWorkspace::openURL(const std::string& url) {
  return session_.openURL(url);
}

std::optional<std::string> SimWorkspace::urlForApplication(const std::string& bundleId) {
  for (const auto& app : session_.installedApplications())
    if (app.bundleId == bundleId) return app.bundlePath;
  return std::nullopt;
}

// Trailing slashes are ignored: "/Applications/A.app//" matches "/Applications/A.app". The size
// check keeps a lone "/" intact.
std::optional<SimApplicationState> SimWorkspace::bundleAt(const std::string& path) const {
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  for (const auto& app : session_.installedApplications())
    if (app.bundlePath == p) return app;
  return std::nullopt;
}

std::optional<std::string> SimWorkspace::bundleIdentifierAtPath(const std::string& path) {
  auto app = bundleAt(path);
  if (!app || app->bundleId.empty()) return std::nullopt;
  return app->bundleId;
}

// Both name keys give the same name. Unlike bundleIdentifierAtPath, an empty identifier is
// returned here as an empty string.
std::optional<std::string> SimWorkspace::bundleInfoString(const std::string& path,
                                                          const std::string& key) {
  auto app = bundleAt(path);
  if (!app) return std::nullopt;
  if (key == "CFBundleName" || key == "CFBundleDisplayName") return app->name;
  if (key == "CFBundleShortVersionString") return app->version;
  if (key == "CFBundleIdentifier") return app->bundleId;
  return std::nullopt;
}

ImageRef SimWorkspace::iconForFile(const std::string& path) {
  auto app = bundleAt(path);
  if (!app) return nullptr;
  std::lock_guard lock(mutex_);
  // Keyed by the matched bundle's path, not the argument, so spellings with and without a trailing
  // slash share one icon.
  auto& icon = icons_[app->bundlePath];
  if (!icon) icon = makeSyntheticAppIcon(app->bundleId);
  return icon;
}

std::optional<std::string> SimWorkspace::downloadsFolderPath() {
  return session_.downloadsFolder();
}

}  // namespace brellow
