#include "soak/soak_invariants.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "diagnostics/debug_logger.h"
#include "preview/preview_bar_on_screen.h"
#include "settings/settings_manager.h"

namespace brellow::soak {

namespace {

// The health check runs every 30 s; a second more for the permission poll.
constexpr double kTapDeadAllowance = 31.5;
// A granted permission reaches the delegate within a second; the taps then start.
constexpr double kSettleAfterGrant = 2.0;
// A line may take the file past the limit before the rotation.
constexpr std::uintmax_t kLogOvershoot = 64 * 1024;

}  // namespace

// Windows already open at this point are accepted without explanation, so the world must be
// launched before this is built.
SoakInvariants::SoakInvariants(SoakWorld& world) : world_(world) {
  for (const SimWindowState& w : world_.session.windows()) ledger_[w.number] = w.pid;
}

std::optional<std::string> SoakInvariants::afterStep(const SoakStep& step) {
  if (auto failure = checkWindows(step)) return failure;
  if (auto failure = checkBar()) return failure;
  if (auto failure = checkTaps()) return failure;
  return checkLog();
}

// Works in two passes. The first looks for windows the ledger lacks, which the step must allow by
// owner; the second looks for ledger entries that are gone, which the step must allow by window
// number or by owner.
std::optional<std::string> SoakInvariants::checkWindows(const SoakStep& step) {
  const auto windows = world_.session.windows();
  const bool barUp = !cardsOnScreen(world_.services.previewBarController()).empty();
  std::set<std::uint32_t> present;
  for (const SimWindowState& w : windows) {
    if (!present.insert(w.number).second) {
      return "window " + std::to_string(w.number) + " is listed twice";
    }
    if (!ledger_.count(w.number)) {
      if (!step.mayOpenWindowsOf.count(w.pid)) {
        return "window " + std::to_string(w.number) + " of " + w.bundleId +
               " appeared without anyone opening it";
      }
      ledger_[w.number] = w.pid;
    }
  }
  for (auto it = ledger_.begin(); it != ledger_.end();) {
    const auto [number, pid] = *it;
    if (present.count(number)) {
      ++it;
      continue;
    }
    if (!step.mayClose.count(number) && !step.mayCloseWindowsOf.count(pid)) {
      return "window " + std::to_string(number) + " was lost (nobody closed it)";
    }
    // The window leaves the ledger, but its card may linger in the open bar. Without this note
    // checkBar would report that card as showing a window that does not exist.
    if (barUp) closedUnderBar_.insert(number);
    // Erasing returns the next entry, so the loop advances here or in the branch above, never
    // both.
    it = ledger_.erase(it);
  }
  return std::nullopt;
}

std::optional<std::string> SoakInvariants::checkBar() {
  PreviewBarController& controller = world_.services.previewBarController();
  const auto cards = cardsOnScreen(controller);
  if (cards.empty()) {
    // With no cards left, none can be stale, so a closed window that turns up in a later bar is a
    // failure again.
    closedUnderBar_.clear();
    return std::nullopt;
  }
  // A bar fading out keeps the cards it had until it is gone.
  if (!controller.hoverMonitor().isPreviewBarVisible()) return std::nullopt;
  std::set<std::uint32_t> seen;
  for (const WindowInfo& card : cards) {
    const std::string name = "card " + std::to_string(card.windowId);
    if (!seen.insert(card.windowId).second) return name + " is in the bar twice";
    if (card.ownerPID == world_.session.selfPid()) return name + " shows this application's window";
    if (!ledger_.count(card.windowId) && !closedUnderBar_.count(card.windowId)) {
      return name + " shows a window that does not exist";
    }
    // The first card sets the owner that the others are measured against.
    if (card.ownerPID != cards.front().ownerPID) {
      return "the bar mixes applications: " + name + " belongs to pid " +
             std::to_string(card.ownerPID) + ", the first card to pid " +
             std::to_string(cards.front().ownerPID);
    }
    const auto window = world_.session.window(card.windowId);
    // A window that has closed has no state to compare with, so its card is not tested for the
    // owner.
    if (window && window->pid != card.ownerPID) return name + " names the wrong owner";
  }
  const PreviewState& state = controller.stateManager().currentState();
  if (state.isShowing()) {
    const auto owner = world_.session.process(cards.front().ownerPID);
    // If the owning process has ended there is no bundle ID to compare, and the check is passed
    // over.
    if (owner && owner->bundleId != state.appBundleId) {
      return "the bar shows " + owner->bundleId + "'s windows while the preview is for " +
             state.appBundleId;
    }
  }
  return std::nullopt;
}

std::optional<std::string> SoakInvariants::checkTaps() {
  const double now = world_.dispatch.now();
  const bool granted = world_.session.accessibilityTrusted();
  const bool hoverOn = world_.services.settings().hoverPreviewEnabled.get();
  if (!granted) {
    grantedSince_ = hoverSince_ = -1;
    return std::nullopt;
  }
  if (grantedSince_ < 0) grantedSince_ = now;
  if (!hoverOn) {
    hoverSince_ = -1;
  } else if (hoverSince_ < 0) {
    hoverSince_ = now;
  }

  const DockEventMonitoring* dock = world_.delegate.dockEventMonitor();
  if (dock && dock->isAlive()) dockTapAliveAt_ = now;
  const double dockDead = now - std::max(dockTapAliveAt_, grantedSince_ + kSettleAfterGrant);
  if (dockDead > kTapDeadAllowance) {
    return "the Dock click tap has been dead for " + std::to_string(dockDead) +
           " s with the permission granted";
  }
  if (hoverSince_ < 0) return std::nullopt;
  const HoverPreviewSwitch* preview = world_.delegate.hoverPreview();
  if (preview && preview->isStarted() && preview->isHoverMonitorAlive()) hoverTapAliveAt_ = now;
  const double hoverDead = now - std::max(hoverTapAliveAt_, hoverSince_ + kSettleAfterGrant);
  if (hoverDead > kTapDeadAllowance) {
    return "the hover tap has been dead for " + std::to_string(hoverDead) +
           " s with the permission granted and hover preview on";
  }
  return std::nullopt;
}

std::optional<std::string> SoakInvariants::checkLog() {
  namespace fs = std::filesystem;
  const fs::path file = world_.logFile();
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return std::nullopt;  // not written yet
  // A file smaller than at the last step must have been started anew. Two rotations within one
  // step would count as one.
  if (size < lastLogSize_) ++logRotations_;
  lastLogSize_ = size;
  if (size > DebugLogger::maxFileSize + kLogOvershoot) {
    return "the log is " + std::to_string(size) + " bytes and was not rotated";
  }
  int files = 0;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    if (entry.path().extension() == ".log") ++files;
  }
  // The 1 is for the file being written, beside the rotated ones.
  if (files > 1 + DebugLogger::maxRotatedFiles) {
    return "the log folder holds " + std::to_string(files) + " log files";
  }
  return std::nullopt;
}

}  // namespace brellow::soak
