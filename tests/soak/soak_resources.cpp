#include "soak/soak_resources.h"

#include <malloc.h>

#include "settings/settings_manager.h"

namespace brellow::soak {

std::string SoakResources::describe() const {
  return "tasks " + std::to_string(pendingTasks) + ", notification observers " +
         std::to_string(notificationObservers) + ", settings observers " +
         std::to_string(settingsObservers) + ", monitors " + std::to_string(eventMonitors) +
         ", taps " + std::to_string(eventTaps) + ", floating windows " +
         std::to_string(floatingWindows) + ", heap " +
         (heapBytes ? std::to_string(heapBytes / 1024) + " KiB" : std::string("n/a"));
}

SoakResources sampleResources(SoakWorld& world) {
  SettingsManager& s = world.services.settings();
  SoakResources r;
  r.pendingTasks = world.dispatch.pendingTaskCount();
  r.notificationObservers = world.notifications.observerCount();
  r.settingsObservers = s.launchAtLogin.subscriberCount() + s.showInMenuBar.subscriberCount() +
                        s.language.subscriberCount() + s.hoverPreviewEnabled.subscriberCount() +
                        s.enableIndependentWindowControl.subscriberCount() +
                        s.enableOriginalPreview.subscriberCount() +
                        s.liveThumbnailsEnabled.subscriberCount() +
                        s.blacklistedBundleIDs.subscriberCount() +
                        s.edgeShelfManagedBundleIDs.subscriberCount();
  r.eventMonitors = world.desktop.eventMonitors.globalMonitorCount() +
                    world.desktop.eventMonitors.localMonitorCount();
  r.eventTaps = world.desktop.eventTaps.taps().size();
  r.floatingWindows = world.desktop.floatingWindows.windows().size();
  // The application's heap: the simulated system's own pictures of its windows are a bounded
  // cache that fills as windows are first captured.
  const std::size_t heap = mallinfo2().uordblks, pictures = world.control.windowImageBytes();
  r.heapBytes = heap > pictures ? heap - pictures : 0;
  return r;
}

std::optional<std::string> growthBeyond(const SoakResources& baseline, const SoakResources& now) {
  // A quiet moment may still hold a fade's or a timer's few tasks; none of the rest may grow.
  struct Count {
    const char* name;
    // The allowance is how far the count may rise above base: 10 queued tasks may become 18, but
    // 19 is reported. With one floating window at the baseline two more are allowed, and with
    // three or more none.
    std::size_t base, now, allowance;
  };
  const Count counts[] = {
      {"queued tasks", baseline.pendingTasks, now.pendingTasks, 8},
      {"notification observers", baseline.notificationObservers, now.notificationObservers, 0},
      {"settings observers", baseline.settingsObservers, now.settingsObservers, 0},
      {"event monitors", baseline.eventMonitors, now.eventMonitors, 0},
      {"event taps", baseline.eventTaps, now.eventTaps, 0},
      // Made when first needed and kept: the bar, the large preview, the settings window.
      {"floating windows", baseline.floatingWindows, now.floatingWindows,
       baseline.floatingWindows < 3 ? 3 - baseline.floatingWindows : 0},
  };
  for (const Count& c : counts) {
    // Adding on the right avoids subtracting unsigned values, which would wrap round to a huge
    // number when a count has fallen below its baseline.
    if (c.now > c.base + c.allowance) {
      return std::string(c.name) + " grew from " + std::to_string(c.base) + " to " +
             std::to_string(c.now);
    }
  }
  return std::nullopt;
}

}  // namespace brellow::soak
