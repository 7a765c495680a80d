#pragma once

// The workspace of a simulated session: its running applications (one handle per process,
// the same object on every call), the frontmost one, opening applications (launching an
// installed one with a new pid, or activating and reopening a running one), addresses opened
// (recorded in the session), and the bundle information of the session's applications.

#include <map>
#include <mutex>

#include "platform/sim/model/sim_session.h"
#include "platform/workspace.h"

namespace brellow {

class SimWorkspace final : public Workspace {
 public:
  explicit SimWorkspace(SimSession& session) : session_(session) {}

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
  // The synthetic icon of an installed application's bundle; nothing for other paths.
  ImageRef iconForFile(const std::string& path) override;
  std::optional<std::string> downloadsFolderPath() override;

 private:
  RunningApplicationRef handleFor(const SimApplicationState& state);
  std::optional<SimApplicationState> bundleAt(const std::string& path) const;

  SimSession& session_;
  std::mutex mutex_;
  std::map<pid_t, RunningApplicationRef> handles_;
  std::map<std::string, ImageRef, std::less<>> icons_;  // by bundle path
};

}  // namespace brellow
