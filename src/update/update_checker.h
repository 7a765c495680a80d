#pragma once

// Tells the user whether a newer Brellow exists. A check fetches the version manifest from the
// update endpoint (one request, 5 s, never from a cache), compares its version with this
// application's short version by numeric components and answers with a modal alert:
//
//   newer version           the new-version alert (both modes); "Download" opens the address
//   same or older version   "Up to Date" (manual checks only)
//   no reply, empty reply   "Update Check Failed" (manual checks only)
//   reply is not JSON       "Parse Error" (manual checks only)
//   JSON without a usable   nothing in either mode, only a log line
//   version or address
//
// Safe forms, because the reply is whatever the network hands over: a reply over 1 MiB is no
// reply, and the download address must be an http or https address (see update_manifest.h).
//
// Threads: checkForUpdates, showUpdateAlert and showAlert on the main thread. The reply is read
// and compared on the transfer's thread; every alert is queued to the main queue and chosen in
// the language in force when it shows. The checker keeps no state between checks: two quick
// checks make two requests and may show two alerts one after the other. Destroying the checker
// waits for a reply being handled on the transfer's thread; a reply or an alert that comes
// later finds it gone and does nothing.

#include <memory>
#include <string>
#include <string_view>

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "platform/current_application.h"
#include "platform/dialogs.h"
#include "platform/web_transfer.h"
#include "platform/workspace.h"

namespace brellow {

class DebugLogger;
class SettingsManager;

class UpdateChecker {
 public:
  // The endpoint's path; its scheme and host are a setting of the build.
  static constexpr std::string_view manifestPath = "/brellow/updates/version.json";
  static constexpr double requestTimeoutSeconds = 5.0;
  static constexpr std::size_t maximumManifestBytes = 1 << 20;
  // What the new-version alert shows of the server's version and notes, at most; a longer
  // text is cut at a character's start and ends in "…".
  static constexpr std::size_t maximumShownVersionBytes = 64;
  static constexpr std::size_t maximumShownNotesBytes = 4096;
  // The version assumed when the bundle has no short version string.
  static constexpr std::string_view fallbackVersion = "1.0.0";
  static constexpr const char* shortVersionKey = "CFBundleShortVersionString";

  // All must outlive the checker.
  struct Dependencies {
    Dispatch& dispatch;
    WebTransfer& webTransfer;
    Dialogs& dialogs;
    Workspace& workspace;  // opens the download address
    CurrentApplication& application;
    SettingsManager& settings;  // the language of the alerts
    DebugLogger& log;
  };

  // The endpoint this build was configured with (scheme and host from the build, then
  // manifestPath).
  static std::string defaultUpdateInfoURL();

  // `timeoutSeconds` is shortened only by tests.
  UpdateChecker(Dependencies dependencies, std::string updateInfoURL,
                double timeoutSeconds = requestTimeoutSeconds);
  ~UpdateChecker();
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  const std::string& updateInfoURL() const;

  // Starts one check and returns at once; `manual` when the user asked for it.
  void checkForUpdates(bool manual);
  // The new-version alert; "Download" opens `downloadURL` when it is an http or https address.
  void showUpdateAlert(const std::string& latestVersion, const std::string& releaseNotes,
                       const std::string& downloadURL);
  // An informational alert with one "OK" button.
  void showAlert(const std::string& title, const std::string& message);

  // The Chinese or the English text, by the language in force. Main thread.
  std::string t(std::string_view zh, std::string_view en) const;

  // Whether version `a` is strictly newer than `b`: both are split at ".", pieces that are not
  // whole decimal numbers are dropped (so "1.2.3-beta" is 1.2 and "v1.3" is 3), the shorter
  // list counts as padded with zeros, and the first difference decides. Numbers are compared
  // by value whatever their length.
  static bool isVersionGreaterThan(std::string_view a, std::string_view b);

 private:
  struct State;
  std::shared_ptr<State> state_;
  // Closed first by the destructor, which waits for a reply being handled.
  AsyncLifetime lifetime_;
};

}  // namespace brellow
