#include "update/update_checker.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "diagnostics/debug_logger.h"
#include "settings/settings_manager.h"
#include "update/update_manifest.h"

#ifndef BRELLOW_UPDATE_SERVER
#error "BRELLOW_UPDATE_SERVER (scheme and host of the update endpoint) comes from the build"
#endif

namespace brellow {

namespace {

// One whole decimal number of a version, of any length: its sign and its digits without
// leading zeros (zero has no digits and no sign). Pointing into the version text.
struct VersionNumber {
  bool negative = false;
  std::string_view digits;
};

// The numbers of a version text: its "."-separated pieces that are whole decimal numbers (an
// optional sign, then digits), in order; every other piece is left out.
std::vector<VersionNumber> versionNumbers(std::string_view version) {
  std::vector<VersionNumber> numbers;
  while (!version.empty()) {
    const std::size_t dot = version.find('.');
    std::string_view piece = version.substr(0, dot);
    version = dot == std::string_view::npos ? std::string_view{} : version.substr(dot + 1);
    VersionNumber number;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
      number.negative = piece.front() == '-';
      piece.remove_prefix(1);
    }
    if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    number.digits = piece.substr(std::min(piece.find_first_not_of('0'), piece.size()));
    if (number.digits.empty()) number.negative = false;
    numbers.push_back(number);
  }
  return numbers;
}

// Below zero, zero or above zero as `a` is less than, equal to or greater than `b`.
int compareNumbers(const VersionNumber& a, const VersionNumber& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  // Without leading zeros, the longer one is the larger, and digit order decides between two
  // of one length.
  int magnitude = a.digits.size() != b.digits.size() ? (a.digits.size() < b.digits.size() ? -1 : 1)
                                                     : a.digits.compare(b.digits);
  return a.negative ? -magnitude : magnitude;
}

// `text` cut to at most `limit` bytes at the start of a character, with "…" when cut.
std::string shortened(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "…";
}

// A text from the server, made fit for one log line: no control characters, and short.
std::string forLog(std::string_view text) {
  std::string out = shortened(text, 64);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

}  // namespace

// Must be owned by a shared_ptr, since onMain relies on weak_from_this to detect that the checker
// is gone.
struct UpdateChecker::State : std::enable_shared_from_this<State> {
  State(Dependencies deps, std::string url, double timeout)
      : deps(deps), updateInfoURL(std::move(url)), timeoutSeconds(timeout) {}

  std::string t(std::string_view zh, std::string_view en) const { return deps.settings.t(zh, en); }

  void handleReply(bool manual, const URLTransferResult& result);
  // Queues `alert` (a member of State) to run on the main thread if the checker still exists.
  void onMain(std::function<void(State&)> alert);
  void showUpdateAlert(const std::string& latestVersion, const std::string& releaseNotes,
                       const std::string& downloadURL);
  void showAlert(const std::string& title, const std::string& message);
  void showCheckFailed() {
    showAlert(t("检查更新失败", "Update Check Failed"),
              t("无法连接到服务器，请检查网络设置。",
                "Unable to connect to server. Please check your network settings."));
  }
  std::string currentVersion() const {
    return deps.application.infoDictionaryString(shortVersionKey)
        .value_or(std::string(fallbackVersion));
  }

  // These members are const and set once in the constructor, so the transfer's thread and the main
  // thread can both read them without a lock.
  const Dependencies deps;
  const std::string updateInfoURL;
  const double timeoutSeconds;
};

void UpdateChecker::State::onMain(std::function<void(State&)> alert) {
  deps.dispatch.main().async([weak = weak_from_this(), alert = std::move(alert)] {
    // The locked pointer keeps State alive while the alert runs, even if the checker is destroyed
    // while a modal dialog is open.
    if (auto state = weak.lock()) alert(*state);
  });
}

void UpdateChecker::State::handleReply(bool manual, const URLTransferResult& result) {
  // The order of these tests matters: data is dereferenced only once it is known to be present. A
  // reply of exactly 1,048,576 bytes is still accepted; one byte more is a failure.
  std::optional<std::string> failure = result.error;
  if (!failure && (!result.data || result.data->empty())) failure = "empty reply";
  if (!failure && result.data->size() > maximumManifestBytes) failure = "reply too long";
  if (failure) {
    deps.log.log("⚠️ [UpdateChecker] Update check failed: " + forLog(*failure));
    if (manual) onMain([](State& s) { s.showCheckFailed(); });
    return;
  }

  using Outcome = ManifestReading::Outcome;
  ManifestReading reading = readUpdateManifest(*result.data);
  // Every outcome except manifest returns inside the switch, so the code after it can rely on a
  // filled manifest. Only the not-JSON case can raise an alert here, and only for a manual check.
  switch (reading.outcome) {
    case Outcome::manifest:
      break;
    case Outcome::notJSON:
      deps.log.log("⚠️ [UpdateChecker] The update manifest is not JSON");
      if (manual) {
        onMain([](State& s) {
          s.showAlert(
              s.t("解析失败", "Parse Error"),
              s.t("服务器返回的数据格式不正确。", "Server returned an invalid data format."));
        });
      }
      return;
    case Outcome::notAnObject:
      deps.log.log("⚠️ [UpdateChecker] The update manifest is not a JSON object");
      return;
    case Outcome::noVersion:
      deps.log.log("⚠️ [UpdateChecker] The update manifest has no \"version\" text");
      return;
    case Outcome::noDownloadURL:
      deps.log.log("⚠️ [UpdateChecker] The update manifest has no \"download_url\" text");
      return;
    case Outcome::invalidDownloadURL:
      deps.log.log(
          "⚠️ [UpdateChecker] The update manifest's download address is not an http or https "
          "address");
      return;
  }

  UpdateManifest manifest = std::move(reading.manifest);
  const std::string current = currentVersion();
  if (isVersionGreaterThan(manifest.version, current)) {
    // Log before queuing the alert: the lambda below takes the manifest by move, after which its
    // version text can no longer be relied on.
    deps.log.log("✅ [UpdateChecker] Version " + forLog(manifest.version) +
                 " is available (running " + forLog(current) + ")");
    onMain([manifest = std::move(manifest)](State& s) {
      // The default notes in the language of the moment the alert shows.
      const std::string notes = manifest.releaseNotes.value_or(
          s.t("包含重要的性能改进与功能更新。",
              "Includes important performance improvements and feature updates."));
      s.showUpdateAlert(manifest.version, notes, manifest.downloadURL);
    });
    return;
  }
  deps.log.log("✅ [UpdateChecker] Version " + forLog(current) + " is up to date (latest " +
               forLog(manifest.version) + ")");
  if (manual) {
    // The version is copied into the closure because this function has returned by the time the
    // alert may run. The texts are chosen inside it, on the main thread.
    onMain([current](State& s) {
      s.showAlert(s.t("已是最新版本", "Up to Date"),
                  s.t("当前 Brellow 版本 ", "Current Brellow version ") + current +
                      s.t(" 已经是最新版。", " is the latest."));
    });
  }
}

void UpdateChecker::State::showUpdateAlert(const std::string& latestVersion,
                                           const std::string& releaseNotes,
                                           const std::string& downloadURL) {
  AlertRequest alert;
  // The server's texts, bounded: a version or notes of a megabyte would make an alert larger
  // than any screen.
  alert.title = t("发现新版本: ", "New version found: ") +
                shortened(latestVersion, maximumShownVersionBytes);
  alert.message = shortened(releaseNotes, maximumShownNotesBytes);
  alert.buttons = {t("前往下载", "Download"), t("稍后", "Later")};
  alert.style = AlertStyle::informational;
  // The checker runs in the background; without this the alert opens behind other windows.
  deps.application.activate(/*ignoringOtherApps=*/true);
  const int choice = deps.dialogs.runAlert(alert);
  // Only a web address reaches the browser, whoever called. One that cannot be opened is
  // ignored.
  if (choice == 0 && isWebAddress(downloadURL)) deps.workspace.openURL(downloadURL);
}

void UpdateChecker::State::showAlert(const std::string& title, const std::string& message) {
  AlertRequest alert;
  alert.title = title;
  alert.message = message;
  alert.buttons = {t("确定", "OK")};
  alert.style = AlertStyle::informational;
  deps.application.activate(/*ignoringOtherApps=*/true);
  deps.dialogs.runAlert(alert);
}

std::string UpdateChecker::defaultUpdateInfoURL() {
  // Trailing slashes are trimmed because manifestPath begins with its own; a server text ending in
  // two slashes loses both.
  std::string server = BRELLOW_UPDATE_SERVER;
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + std::string(manifestPath);
}

UpdateChecker::UpdateChecker(Dependencies dependencies, std::string updateInfoURL,
                             double timeoutSeconds)
    : state_(std::make_shared<State>(dependencies, std::move(updateInfoURL), timeoutSeconds)) {}

UpdateChecker::~UpdateChecker() {
  // A reply being handled on the transfer's thread logs and reads the application: it must be
  // done before what it refers to can go, and a later one must find nothing to do.
  lifetime_.close();
}

const std::string& UpdateChecker::updateInfoURL() const {
  return state_->updateInfoURL;
}

void UpdateChecker::checkForUpdates(bool manual) {
  URLRequest request;
  request.url = state_->updateInfoURL;
  request.timeoutInterval = state_->timeoutSeconds;
  request.cachePolicy = URLRequestCachePolicy::reloadIgnoringLocalAndRemoteCacheData;
  request.maximumResponseBytes = maximumManifestBytes;
  // The reply may come after the checker is gone: it holds the state only weakly, and only
  // while the lifetime is open.
  std::weak_ptr<State> weak = state_;
  state_->deps.webTransfer.dataTask(
      request, lifetime_.guardWithArgument([weak, manual](const URLTransferResult& result) {
        if (auto state = weak.lock()) state->handleReply(manual, result);
      }));
}

void UpdateChecker::showUpdateAlert(const std::string& latestVersion,
                                    const std::string& releaseNotes,
                                    const std::string& downloadURL) {
  state_->showUpdateAlert(latestVersion, releaseNotes, downloadURL);
}

void UpdateChecker::showAlert(const std::string& title, const std::string& message) {
  state_->showAlert(title, message);
}

std::string UpdateChecker::t(std::string_view zh, std::string_view en) const {
  return state_->t(zh, en);
}

bool UpdateChecker::isVersionGreaterThan(std::string_view a, std::string_view b) {
  const std::vector<VersionNumber> left = versionNumbers(a);
  const std::vector<VersionNumber> right = versionNumbers(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const VersionNumber x = i < left.size() ? left[i] : VersionNumber{};
    const VersionNumber y = i < right.size() ? right[i] : VersionNumber{};
    if (const int order = compareNumbers(x, y); order != 0) return order > 0;
  }
  return false;
}

}  // namespace brellow
