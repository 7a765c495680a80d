#pragma once

// Running applications and the workspace: finding applications, hiding, unhiding and
// activating them, opening applications and addresses, and the bundle information the system
// reads. Every change only starts and returns; the application follows a moment later.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/image.h"

namespace brellow {

// Activation options.
inline constexpr std::uint32_t kActivateAllWindows = 1 << 0;
inline constexpr std::uint32_t kActivateIgnoringOtherApps = 1 << 1;

class RunningApplication {
 public:
  virtual ~RunningApplication() = default;
  virtual std::optional<std::string> bundleIdentifier() const = 0;
  virtual pid_t processIdentifier() const = 0;
  virtual std::string localizedName() const = 0;
  virtual std::optional<std::string> bundleURLPath() const = 0;
  virtual std::optional<std::string> executableURLPath() const = 0;
  // Asked anew on every call.
  virtual bool isHidden() const = 0;
  virtual bool isActive() const = 0;
  virtual bool isTerminated() const = 0;
  virtual bool hide() = 0;
  virtual bool unhide() = 0;
  // False when there is no such application or the system declined the request (macOS 14's
  // cooperative activation may): nothing changed then.
  virtual bool activate(std::uint32_t options) = 0;
};
using RunningApplicationRef = std::shared_ptr<RunningApplication>;

class Workspace {
 public:
  virtual ~Workspace() = default;
  virtual std::vector<RunningApplicationRef> runningApplications() = 0;
  // In launch order; possibly empty.
  virtual std::vector<RunningApplicationRef> runningApplications(const std::string& bundleId) = 0;
  virtual RunningApplicationRef runningApplication(pid_t pid) = 0;
  virtual RunningApplicationRef frontmostApplication() = 0;
  // Opens (launches or activates) the application bundle at `path`.
  virtual void openApplication(const std::string& path, bool activates) = 0;
  // Opens an address (a web page, a system settings page); false when nothing can open it.
  virtual bool openURL(const std::string& url) = 0;
  // The installed application's bundle path for a bundle identifier.
  virtual std::optional<std::string> urlForApplication(const std::string& bundleId) = 0;
  // The bundle identifier of the bundle at `path`, when it is a bundle that has one.
  virtual std::optional<std::string> bundleIdentifierAtPath(const std::string& path) = 0;
  // A text-valued information key of the bundle at `path` ("CFBundleName", ...).
  virtual std::optional<std::string> bundleInfoString(const std::string& path,
                                                      const std::string& key) = 0;
  // The icon the file manager shows for the file or bundle at `path`; nothing when there is
  // nothing there.
  virtual ImageRef iconForFile(const std::string& path) = 0;
  // The user's Downloads folder, when the file manager knows one.
  virtual std::optional<std::string> downloadsFolderPath() = 0;
};

}  // namespace brellow
