#pragma once

// `brellow --diagnose`: one screen a user can paste into a bug report, telling each seam's
// live state: the two permissions, whether the two event taps can be made, how many rows the
// window list gives, whether a window can be captured and how, which private entries the
// system has, where the Dock is, and the log and cache folders. Gathered through the seams
// like everything else (so it runs on the simulated session too); only the adapter's own
// private entries come from it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/shared_services.h"

namespace brellow::diagnose {

struct EntryState {
  std::string name;
  bool found = false;
};

struct Diagnosis {
  std::string version;
  bool accessibilityTrusted = false;
  bool screenRecordingGranted = false;
  bool dockTapCreated = false;
  bool hoverTapCreated = false;
  std::optional<std::size_t> windowListRows;  // nothing: the window server gave no list
  std::size_t otherApplicationsWindows = 0;   // on screen, at the normal layer, not ours
  struct Capture {
    std::uint32_t window = 0;
    std::string owner;
    std::optional<std::pair<int, int>> pixels;  // nothing: the capture failed
  };
  std::optional<Capture> capture;  // nothing: no window to try
  std::vector<EntryState> privateEntries;
  std::string dockEdge;
  double dockThickness = 0;
  std::optional<std::string> mainScreen;  // "1512×982 at 2×"
  std::size_t screens = 0;
  std::string logFolder;
  std::string cacheFolder;
};

// `adapterEntries`: the private entries the platform's adapter resolved itself.
Diagnosis gather(SharedServices& services, std::vector<EntryState> adapterEntries, pid_t ownPid);
// The text, about 25 lines, ending with a line feed.
std::string report(const Diagnosis& diagnosis);

}  // namespace brellow::diagnose
