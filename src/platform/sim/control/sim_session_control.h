#pragma once

// The control face of a simulated session: the switches a test, a script or the soak turns,
// and what the session kept of what it was asked. The session itself (SimSession) holds the
// state and answers the seams; the seams over it never see this face, and the logic sees
// neither.
//
// Switches: the permissions as System Settings holds them, the rules of macOS, the timing
// figures and busy applications, and the faults (the Dock quitting, the private framework or
// one of its entries missing, the window list, captures, accessibility calls and window-list
// keys failing, activations declined, an application quitting between two calls).
// Inspection: the prompts and requests shown, captures made, faulted reads answered, the
// private framework's calls and records, the URLs opened, the changes still pending.
//
// A view of the session, cheap to make wherever one is needed; the session must outlive it.
// Safe from any thread, as the session is: every member takes the session's lock.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/model/sim_session.h"
#include "platform/sim/model/sim_session_config.h"

namespace brellow {

class SimSessionControl {
 public:
  explicit SimSessionControl(SimSession& session) : session_(session) {}

  SimSession& session() const { return session_; }

  // ---- Permissions, as the user sets them in System Settings.
  void setAccessibilityTrusted(bool trusted);
  // What this application sees follows at once, or for a grant under the rule
  // screenRecordingNeedsRelaunch, at relaunchSelf().
  void setScreenRecordingGranted(bool granted);
  // The switch in System Settings (SimSession::screenRecordingGranted is what the application
  // sees).
  bool screenRecordingSetting() const;
  // This application quits and is opened again (the host builds it anew after this): it sees
  // its permissions as System Settings holds them now and is no longer active.
  void relaunchSelf();

  // ---- The rules of macOS in force (sim_session_config.h; by name: sim_mac_rules.h).
  SimMacBehaviour macBehaviour() const;
  void setMacBehaviour(const SimMacBehaviour& behaviour);

  // ---- Time (see the top of sim_session.h; by name: sim_timing_keys.h).
  SimTiming timing() const;
  void setTiming(const SimTiming& timing);
  // The application (by bundle identifier) is busy for `seconds` from now; 0 ends it. False for
  // an application the session does not know.
  bool setBusy(std::string_view bundleId, double seconds);
  // Changes made and not yet in effect.
  std::size_t pendingChangeCount() const;

  // ---- Faults.
  // The Dock quits (absent from the applications, its elements dead) or comes back with a
  // new pid: with its items at once, or (`loaded` false) with none until finishDockLoading.
  void setDockRunning(bool running, bool loaded = true);
  // A restarted Dock lists its items (SimDockExtras::refillSeconds after it started; the host
  // that keeps the clock calls this).
  void finishDockLoading();
  void setFrameworkAvailable(bool available);
  // One entry of the framework missing while the framework itself loads.
  void setFrameworkEntryMissing(std::string entry, bool missing);
  void setWindowListAvailable(bool available);
  // Private capture fails for every option (`all`) or for the listed options.
  void setPrivateCaptureFailure(bool all, std::vector<std::uint32_t> options = {});
  void setPublicCaptureFails(bool fails);
  // The capture at a chosen size gives nothing, as where the system has none.
  void setSizedCaptureUnavailable(bool unavailable);
  void addReadFault(SimAXFault fault);
  void clearReadFaults();
  // A window's dictionary lacks `key` or holds a value of the wrong type; nothing clears it.
  void setWindowKeyFault(std::uint32_t number, std::string key, std::optional<SimKeyFault> fault);
  // The window closes at the start of the next capture call (closed between list and capture).
  void closeOnNextCapture(std::uint32_t number);
  // A request to activate this application is declined and changes nothing (the activation
  // answers false). False for an application the session does not know.
  bool setActivationDeclined(std::string_view bundleId, bool declined);
  // The application quits after `calls` more accessibility calls addressed to it (0: at the
  // next one); a negative count clears it. False for an application the session does not run.
  bool setQuitAfterCalls(std::string_view bundleId, int calls);

  // ---- What the session was asked.
  int accessibilityPromptCount() const;
  int screenRecordingRequestCount() const;
  int captureCount() const;  // images produced
  // How often the Dock was laid out: once per change of the session that a read follows.
  int dockLayoutCount() const;
  // Reads a fault answered so far: proof that a faulted attribute was read, or was not.
  int readFaultHits() const;
  std::vector<SimFrontProcessCall> frontProcessCalls() const;
  std::vector<SimPostedRecord> postedRecords() const;
  std::vector<std::string> openedURLs() const;
  // The address opened last and when, for a desktop that says so.
  std::optional<SimOpenedURL> lastOpenedURL() const;
  // The bytes of the windows' pictures the session keeps (bounded: SimWindowImageCache).
  std::size_t windowImageBytes() const;
  // This application is the active one: it activated itself and no other application has
  // come to the front since.
  bool selfActive() const;

 private:
  // Taken for a change counts a new state of the model and tells the change handler, as the
  // session's own members do; taken for a read (the session as const) it does neither.
  using Lock = SimSession::SessionLock;

  SimSession& session_;
};

}  // namespace brellow
