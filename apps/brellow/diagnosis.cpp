/*
 * Probes the live state of each platform seam and renders it as aligned text. The gathering step
 * makes all the system calls and leaves its results in one Diagnosis; the reporting step reads
 * only that struct, so equal contents give equal text. A probe that fails is recorded as an empty
 * or false field and the next probe still runs, which lets one report show several failures
 * together.
 */
#include "brellow/diagnosis.h"

#include <cstdio>

#include "diagnostics/debug_logger.h"
#include "dock/dock_position_manager.h"
#include "platform/window_server_private.h"
#include "windows/cache_manager.h"
#include "windows/screen_capture_manager.h"
#include "windows/window_list_row.h"

namespace brellow::diagnose {

namespace {

// Hands back the same event. For a tap that may alter events, the returned pointer is what gets
// delivered, so returning null here would swallow a click arriving during the probe.
CGEvent* passThrough(CGEventTapProxy, CGEventType, CGEvent* event, void*) {
  return event;
}

// Made as the monitors make theirs, and let go at once.
bool tapCanBeMade(EventTaps& taps, CGEventTapOptions options, CGEventMask mask) {
  return taps.tapCreate(CGEventTapLocation::hid, CGEventTapPlacement::headInsert, options, mask,
                        passThrough, nullptr) != nullptr;
}

// The default case takes the bottom edge and any value not listed, so there is no null to append
// to the report.
const char* edgeName(DockPosition edge) {
  switch (edge) {
    case DockPosition::left:
      return "left";
    case DockPosition::right:
      return "right";
    default:
      return "bottom";
  }
}

// %g keeps six significant digits and drops trailing zeros: 1512.0 gives "1512" and 1.5 gives
// "1.5", while 1000000 would give "1e+06". The longest such text fits well within 32 bytes.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// ownPid keeps this process's windows out of the count and the capture attempt. adapterEntries is
// taken by value so that it can be moved into the result and extended there.
Diagnosis gather(SharedServices& services, std::vector<EntryState> adapterEntries, pid_t ownPid) {
  const Platform& p = services.platform();
  Diagnosis d;
  d.version = p.currentApplication.infoDictionaryString("CFBundleShortVersionString").value_or("?");
  d.accessibilityTrusted = p.accessibility.isProcessTrusted();
  d.screenRecordingGranted = p.windowServer.preflightScreenCaptureAccess();
  // A default tap may change or hold back events and a listen-only tap merely observes them, so
  // the system can allow one and refuse the other. Each is tried with its own options and mask.
  d.dockTapCreated = tapCanBeMade(p.eventTaps, CGEventTapOptions::defaultTap,
                                  eventMaskBit(CGEventType::leftMouseDown) |
                                      eventMaskBit(CGEventType::rightMouseDown) |
                                      eventMaskBit(CGEventType::otherMouseDown));
  d.hoverTapCreated = tapCanBeMade(p.eventTaps, CGEventTapOptions::listenOnly,
                                   eventMaskBit(CGEventType::mouseMoved));

  // The on-screen list runs front to back, so the window tried for capture below is the frontmost
  // one that qualifies.
  const CFDictionaryList rows = p.windowServer.copyWindowInfo(
      kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, 0);
  // Without a list the row count stays empty rather than zero, which lets the report tell "NO
  // list" from a list of 0 rows.
  if (rows) {
    d.windowListRows = rows->size();
    for (const CFDictionary& row : *rows) {
      const WindowListRow entry = readWindowListRow(row);
      // A row without a number cannot be captured, and other layers hold things such as the menu
      // bar. With four rows, one ours, one at layer 25 and two of other applications at layer 0,
      // windowListRows is 4 and otherApplicationsWindows is 2.
      if (!entry.number || entry.layer != 0 || entry.ownerPID == ownPid) continue;
      ++d.otherApplicationsWindows;
      // One capture is enough to show whether capturing works; later windows are only counted.
      if (d.capture) continue;
      Diagnosis::Capture capture{*entry.number, std::string(entry.ownerName), std::nullopt};
      if (ImageRef image = services.screenCaptureManager().captureWindow(*entry.number))
        capture.pixels = std::pair{image->width, image->height};
      // Stored even when no image came back, with pixels left empty. That records the failure and
      // also stops the loop from trying another window.
      d.capture = capture;
    }
  }

  d.privateEntries = std::move(adapterEntries);
  void* skyLight = p.dynamicLibraries.open(kSkyLightFrameworkPath, 1 /* RTLD_LAZY */);
  // The handle is tested first, so if the framework cannot be opened both names are still listed,
  // as not found, and no lookup is made on a null handle.
  for (const char* name : {kSetFrontProcessWithOptionsSymbol, kPostEventRecordToSymbol})
    d.privateEntries.push_back({name, skyLight && p.dynamicLibraries.symbol(skyLight, name)});

  DockPositionManager& dock = services.dockPositionManager();
  d.dockEdge = edgeName(dock.currentPosition());
  d.dockThickness = dock.realDockThickness();
  const std::vector<ScreenInfo> screens = p.screens.screens();
  d.screens = screens.size();
  // With no main screen the field stays empty and the report prints "NONE". The frame is in
  // points, so the scale factor is given beside it.
  if (const auto main = p.screens.mainScreen())
    d.mainScreen = number(main->frame.width()) + "×" + number(main->frame.height()) + " at " +
                   number(main->backingScaleFactor) + "×";
  d.logFolder = services.debugLogger().logDirectory().string();
  const auto cache = services.cacheManager().getCacheURL();
  d.cacheFolder = cache ? cache->string() : "(none: no home folder)";
  return d;
}

// Pure formatting, with no system calls. Each section is a heading followed by lines made by the
// lambda below, which appends straight to the text.
std::string report(const Diagnosis& d) {
  std::string text = "Brellow " + d.version + " — diagnosis (paste this into a bug report)\n\n";
  auto line = [&text](const std::string& label, const std::string& value) {
    constexpr std::size_t kColumn = 33;  // past the longest private entry's name
    // Pads the label to 33 bytes: "Dock click tap" has 14, so 19 spaces follow. A label of 33 or
    // more still gets one space; without that test the unsigned subtraction would wrap to a huge
    // count.
    text += "  " + label + std::string(label.size() < kColumn ? kColumn - label.size() : 1, ' ') +
            value + "\n";
  };
  text += "Permissions\n";
  line("Accessibility", d.accessibilityTrusted ? "granted" : "NOT granted");
  line("Screen Recording", d.screenRecordingGranted ? "granted" : "NOT granted");
  text += "Event taps\n";
  line("Dock click tap", d.dockTapCreated ? "created" : "NOT created (needs Accessibility)");
  line("Hover tap", d.hoverTapCreated ? "created" : "NOT created (needs Accessibility)");
  text += "Window server\n";
  line("Window list", d.windowListRows ? std::to_string(*d.windowListRows) + " rows on screen, " +
                                             std::to_string(d.otherApplicationsWindows) +
                                             " of other applications' windows"
                                       : "NO list");
  // Three outcomes are kept apart: no window was tried, an image came back, or the attempt failed.
  if (!d.capture) {
    line("Capture", "not tried (no other application's window on screen)");
  } else if (d.capture->pixels) {
    line("Capture", "window " + std::to_string(d.capture->window) + " (" + d.capture->owner +
                        "): " + std::to_string(d.capture->pixels->first) + "×" +
                        std::to_string(d.capture->pixels->second) + " pixels");
  } else {
    // The permission is offered as the reason only when it is missing; a failure with it granted
    // prints a bare "FAILED".
    line("Capture", "window " + std::to_string(d.capture->window) + " (" + d.capture->owner +
                        "): FAILED" + (d.screenRecordingGranted ? "" : " (no Screen Recording)"));
  }
  text += "Private entries\n";
  for (const EntryState& entry : d.privateEntries)
    line(entry.name, entry.found ? "found" : "MISSING");
  text += "Screens and Dock\n";
  // Only a count of 1 takes the singular, so no screens at all reads "NONE (0 screens)".
  line("Main screen", d.mainScreen.value_or("NONE") + " (" + std::to_string(d.screens) +
                          (d.screens == 1 ? " screen)" : " screens)"));
  line("Dock position", d.dockEdge + " edge, " + number(d.dockThickness) + " points deep");
  text += "Folders\n";
  line("Log", d.logFolder);
  line("Thumbnail cache", d.cacheFolder);
  return text;
}

}  // namespace brellow::diagnose
