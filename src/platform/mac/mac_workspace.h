#pragma once

// The workspace and running applications (AppKit's NSWorkspace and NSRunningApplication), and
// bundle values through Core Foundation's bundles. The errors the system reports later (an
// application that fails to open) are written to standard output; the seam returns nothing.

#include "platform/standard_output.h"
#include "platform/workspace.h"

namespace brellow::mac {

class MacWorkspace final : public Workspace {
 public:
  explicit MacWorkspace(StandardOutput& output) : output_(output) {}

  std::vector<RunningApplicationRef> runningApplications() override;
  std::vector<RunningApplicationRef> runningApplications(const std::string& bundleId) override;
  RunningApplicationRef runningApplication(pid_t pid) override;
  RunningApplicationRef frontmostApplication() override;
  void openApplication(const std::string& path, bool activates) override;
  bool openURL(const std::string& url) override;
  std::optional<std::string> urlForApplication(const std::string& bundleId) override;
  std::optional<std::string> bundleIdentifierAtPath(const std::string& path) override;
  std::optional<std::string> bundleInfoString(const std::string& path,
                                              const std::string& key) override;
  ImageRef iconForFile(const std::string& path) override;
  std::optional<std::string> downloadsFolderPath() override;

  // The pixel size icons are drawn at: the blacklist's 32-point rows on a Retina screen.
  static constexpr int kIconPixels = 64;

 private:
  StandardOutput& output_;
};

}  // namespace brellow::mac
