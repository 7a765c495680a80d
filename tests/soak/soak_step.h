#pragma once

// One step of the soak's user: what was done, in one line, and which windows it may have
// opened or closed, so the invariants can tell an expected change from a lost window.

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace brellow::soak {

struct SoakStep {
  SoakStep(std::string what) : text(std::move(what)) {}  // NOLINT: a step is its text
  SoakStep& opensWindowsOf(pid_t pid) { return mayOpenWindowsOf.insert(pid), *this; }
  SoakStep& quits(pid_t pid) { return mayCloseWindowsOf.insert(pid), *this; }
  SoakStep& closes(std::uint32_t window) { return mayClose.insert(window), *this; }

  std::string text;
  std::set<pid_t> mayOpenWindowsOf;   // applications that may have opened windows
  std::set<pid_t> mayCloseWindowsOf;  // applications that may have quit
  std::set<std::uint32_t> mayClose;   // windows that may have closed
};

}  // namespace brellow::soak
