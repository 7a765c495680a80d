#pragma once

// What must hold after every step of the soak, whatever the user and the system did:
// - no window is lost or duplicated: every window that appears was opened by the step (an
//   application launched, reopened or opened one), every one that goes was closed or quit;
// - the bar (unless fading out) shows only existing windows of one application, each once, the
//   application the preview is showing (a window that closes
//   under an open bar may keep its card until the bar next reads the windows: nothing tells
//   the bar that a window of another process closed);
// - with the Accessibility permission granted, each tap is alive or was rebuilt within the
//   health check's period;
// - the log rotates: the file stays near its size limit and at most three old files are kept.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "soak/soak_step.h"
#include "soak/soak_world.h"

namespace brellow::soak {

class SoakInvariants {
 public:
  explicit SoakInvariants(SoakWorld& world);

  std::optional<std::string> afterStep(const SoakStep& step);
  int logRotations() const { return logRotations_; }
  std::size_t windowCount() const { return ledger_.size(); }

 private:
  std::optional<std::string> checkWindows(const SoakStep& step);
  std::optional<std::string> checkBar();
  std::optional<std::string> checkTaps();
  std::optional<std::string> checkLog();

  SoakWorld& world_;
  std::map<std::uint32_t, pid_t> ledger_;   // every open window, as the steps explain them
  std::set<std::uint32_t> closedUnderBar_;  // closed while a bar was up, until it goes
  double grantedSince_ = -1;                // -1: not granted
  double hoverSince_ = -1;                  // granted with hover preview on since; -1: not
  double dockTapAliveAt_ = 0;
  double hoverTapAliveAt_ = 0;
  std::uintmax_t lastLogSize_ = 0;
  int logRotations_ = 0;
};

}  // namespace brellow::soak
