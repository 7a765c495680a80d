#pragma once

// The session's switches and records: the faults in force and what the session was asked.
// SimSessionControl turns and reads them for tests, scripts and the soak; the seams answer from
// the session's state alone and never see them.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sim/model/sim_session_config.h"
#include "platform/sim/model/sim_session_state.h"

namespace brellow {

// A key a window's dictionary lacks or has with the wrong type.
struct SimKeyFaultEntry {
  std::string key;
  SimKeyFault fault;
};

// The fault switches in force.
struct SimSessionFaults {
  bool frameworkAvailable = true;
  std::set<std::string, std::less<>> missingFrameworkEntries;
  bool windowListAvailable = true;
  bool privateCaptureFailsAll = false;
  std::set<std::uint32_t> failingCaptureOptions;
  bool publicCaptureFails = false;
  bool sizedCaptureUnavailable = false;
  std::vector<SimAXFault> readFaults;
  std::map<std::uint32_t, std::vector<SimKeyFaultEntry>> keyFaults;
  std::vector<std::uint32_t> closeOnCapture;
  std::set<std::string, std::less<>> activationDeclined;
  std::map<std::string, int, std::less<>> quitAfterCalls;  // calls left, by bundle identifier
};

// What the session was asked.
struct SimSessionRecords {
  int accessibilityPrompts = 0;
  int screenRecordingRequests = 0;
  int captures = 0;
  int readFaultHits = 0;
  int dockLayouts = 0;
  std::vector<SimFrontProcessCall> frontProcessCalls;
  std::vector<SimPostedRecord> postedRecords;
  std::vector<std::string> openedURLs;
  double lastOpenedAt = 0;  // when the last of them was opened
};

}  // namespace brellow
