#pragma once

// One process of a simulated session as a running-application handle. Its identity (bundle
// identifier, pid, name, locations) is fixed when made; its state is asked of the session on
// every call. The handle stays valid after the process quits: isTerminated() is then true and
// hide, unhide and activate fail.

#include "platform/sim/model/sim_session.h"
#include "platform/workspace.h"

namespace brellow {

class SimRunningApplication final : public RunningApplication {
 public:
  SimRunningApplication(SimSession& session, const SimApplicationState& state)
      : session_(session), identity_(state) {}

  std::optional<std::string> bundleIdentifier() const override;
  pid_t processIdentifier() const override { return identity_.pid; }
  std::string localizedName() const override { return identity_.name; }
  std::optional<std::string> bundleURLPath() const override { return identity_.bundlePath; }
  std::optional<std::string> executableURLPath() const override { return identity_.executablePath; }
  bool isHidden() const override;
  bool isActive() const override;
  bool isTerminated() const override;
  bool hide() override;
  bool unhide() override;
  bool activate(std::uint32_t options) override;

 private:
  SimSession& session_;
  const SimApplicationState identity_;
};

}  // namespace brellow
