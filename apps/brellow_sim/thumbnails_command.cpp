/*
 * Works in two passes with the background writes between them. The first asks the shared window
 * service for each application's windows and captures, and remembers the captures that succeeded.
 * The dispatch is then run until idle, and the second pass looks for each file in the cache
 * folder. A window that fails in either pass is counted once, and that count decides the returned
 * error.
 */
#include "brellow_sim/thumbnails_command.h"

#include <filesystem>
#include <map>
#include <vector>

#include "base/printable_text.h"
#include "platform/bundle_ids.h"
#include "windows/cache_manager.h"
#include "windows/window_thumbnail_service.h"

namespace brellow::sim {

std::optional<std::string> writeThumbnails(SharedServices& services, VirtualDispatch& dispatch,
                                           const std::string& bundleId, StandardOutput& out) {
  Workspace& workspace = services.platform().workspace;
  std::vector<std::string> bundleIds;
  if (!bundleId.empty()) {
    // Checked before anything is captured, so a wrong identifier returns an error instead of an
    // empty list.
    if (workspace.runningApplications(bundleId).empty()) return bundleId + " is not running";
    bundleIds.push_back(bundleId);
  } else {
    for (const auto& app : workspace.runningApplications()) {
      auto id = app->bundleIdentifier();
      // Applications without a bundle identifier are passed over, since windows are looked up by
      // it.
      if (id && *id != kDockBundleId) bundleIds.push_back(*id);  // the Dock has no windows
    }
  }

  struct Made {
    std::string bundleId;
    WindowInfo window;
    ImageRef thumbnail;
  };
  std::vector<Made> made;
  int missing = 0;
  WindowThumbnailService& service = services.windowThumbnailService();
  for (const std::string& id : bundleIds) {
    const std::vector<WindowInfo> windows = service.getWindows(id);
    const auto thumbnails = service.captureAllThumbnails(windows, true);
    for (const WindowInfo& w : windows) {
      auto it = thumbnails.find(w.windowId);
      if (it == thumbnails.end()) {
        out.writeLine("  #" + std::to_string(w.windowId) + " " + printableText(id) + " \"" +
                      printableText(w.title) + "\": no thumbnail");
        ++missing;
      } else {
        made.push_back({id, w, it->second});
      }
    }
  }
  // Must stay ahead of the size checks below, which would otherwise look for files still waiting
  // to be written.
  dispatch.runUntilIdle();  // the PNG writes on the background queue

  const auto folder = services.cacheManager().getCacheURL();
  int written = 0;
  for (const Made& m : made) {
    const std::string file = std::to_string(m.window.windowId) + ".png";
    std::error_code ec;
    // The error code overload reports a missing file through ec instead of throwing. Without a
    // folder ec stays clear, hence the separate test of folder below; bytes means something only
    // when both tests pass.
    const auto bytes = folder ? std::filesystem::file_size(*folder / file, ec) : 0;
    // Titles are the applications' own text: printed, they must not steer the terminal.
    std::string line = "  #" + std::to_string(m.window.windowId) + " " +
                       printableText(m.bundleId) + " \"" + printableText(m.window.title) + "\" " +
                       std::to_string(m.thumbnail->width) + "x" +
                       std::to_string(m.thumbnail->height) + ": ";
    if (!folder || ec) {
      out.writeLine(line + "not written");
      ++missing;
    } else {
      out.writeLine(line + (*folder / file).string() + " (" + std::to_string(bytes) + " bytes)");
      ++written;
    }
  }
  out.writeLine("  " + std::to_string(written) + " file(s) written");
  if (missing > 0) return std::to_string(missing) + " window(s) without a thumbnail file";
  return std::nullopt;
}

}  // namespace brellow::sim
