/*
 * Puts the desktop interfaces behind a single object that has no state and gives fixed answers. A
 * caller learns that a service is missing only from the result, be it null, false, an empty list
 * or no value, so results need checking before use. Handlers passed in are dropped, except for the
 * completion of a transfer, which is called before dataTask returns. Since nothing is remembered,
 * no call affects a later one.
 */
#pragma once

// The desktop services of a host that has no desktop: every query answers "nothing" (no
// taps, no windows, no screens, no applications, no libraries, no process, no bundle
// information, no network, no menu bar) and every action fails or does nothing. A Platform built
// without its desktop seams gets this one, so hosts that only need the application shell's services
// (settings, defaults, notifications) need not build a whole simulated session.

#include "platform/current_application.h"
#include "platform/dialogs.h"
#include "platform/dynamic_libraries.h"
#include "platform/event_monitors.h"
#include "platform/event_taps.h"
#include "platform/floating_windows.h"
#include "platform/process_manager.h"
#include "platform/screens.h"
#include "platform/status_bar.h"
#include "platform/web_transfer.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

namespace brellow {

// A pure virtual method added to one of these interfaces makes this class abstract, and instance()
// stops compiling until an answer is added here.
class UnavailablePlatformServices final : public EventTaps,
                                          public WindowServer,
                                          public Workspace,
                                          public Screens,
                                          public DynamicLibraries,
                                          public ProcessManager,
                                          public FloatingWindows,
                                          public EventMonitors,
                                          public Dialogs,
                                          public CurrentApplication,
                                          public WebTransfer,
                                          public StatusBar {
 public:
  // The one shared instance.
  static UnavailablePlatformServices& instance() {
    // Built on the first call, with initialisation that the language guarantees to happen once
    // even across threads, and kept until the process exits. Callers get a reference and must not
    // delete it.
    static UnavailablePlatformServices services;
    return services;
  }

  // The null result is the failure signal; the callback is not kept and will not be called.
  EventTapRef tapCreate(CGEventTapLocation, CGEventTapPlacement, CGEventTapOptions, CGEventMask,
                        CGEventTapCallBack, void*) override {
    return nullptr;
  }
  // Enabling is not recorded: tapIsEnabled still answers false after tapEnable with true.
  void tapEnable(const EventTapRef&, bool) override {}
  bool tapIsEnabled(const EventTapRef&) override { return false; }
  RunLoopSourceRef createRunLoopSource(const EventTapRef&) override { return nullptr; }
  void addSourceToCurrentRunLoop(const RunLoopSourceRef&) override {}
  void removeSourceFromCurrentRunLoop(const RunLoopSourceRef&) override {}

  // The list is null, not empty, so callers must test it before walking through it.
  CFDictionaryList copyWindowInfo(std::uint32_t, std::uint32_t) override { return nullptr; }
  std::int32_t mainConnectionID() override { return 0; }
  // No value says that the capture itself could not be made, which differs from a capture that
  // yielded an empty list.
  std::optional<std::vector<ImageRef>> hwCaptureWindowList(std::int32_t, std::uint32_t,
                                                           std::uint32_t) override {
    return std::nullopt;
  }
  ImageRef createWindowListImage(const GlobalRect&, std::uint32_t, std::uint32_t,
                                 std::uint32_t) override {
    return nullptr;
  }
  ImageRef captureWindowImage(std::uint32_t, int, int) override { return nullptr; }
  bool preflightScreenCaptureAccess() override { return false; }
  // Asking shows no prompt and changes nothing, so a later preflight still answers false.
  bool requestScreenCaptureAccess() override { return false; }

  std::vector<RunningApplicationRef> runningApplications() override { return {}; }
  std::vector<RunningApplicationRef> runningApplications(const std::string&) override { return {}; }
  RunningApplicationRef runningApplication(pid_t) override { return nullptr; }
  RunningApplicationRef frontmostApplication() override { return nullptr; }
  // There is no result to report the failure through, so the caller cannot tell from this call
  // that nothing was opened; openURL does report it.
  void openApplication(const std::string&, bool) override {}
  bool openURL(const std::string&) override { return false; }
  std::optional<std::string> urlForApplication(const std::string&) override { return std::nullopt; }
  std::optional<std::string> bundleIdentifierAtPath(const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> bundleInfoString(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  ImageRef iconForFile(const std::string&) override { return nullptr; }
  std::optional<std::string> downloadsFolderPath() override { return std::nullopt; }

  std::optional<ScreenInfo> mainScreen() override { return std::nullopt; }
  std::vector<ScreenInfo> screens() override { return {}; }
  // The return type has no way to say "nothing", so this is a default point. Check mainScreen or
  // screens to learn whether a position means anything.
  ScreenPoint mouseLocation() override { return {}; }

  // Opening yields a null handle, and symbol answers null whatever handle it is given, so callers
  // must test the pointer before calling through it.
  void* open(const std::string&, int) override { return nullptr; }
  void* symbol(void*, const char*) override { return nullptr; }

  // A nonzero status, with the serial number argument left unwritten: callers must check the
  // status before they read it.
  std::int32_t getProcessForPID(pid_t, ProcessSerialNumber&) override { return -600; }

  // No desktop to put a window on: nullptr.
  std::unique_ptr<FloatingWindow> createWindow(const ScreenRect&) override { return nullptr; }

  // The handler is destroyed when the call returns, and the empty subscription has nothing to
  // remove.
  Subscription addGlobalMonitor(CGEventMask, std::function<void(const CGEvent&)>) override {
    return {};
  }
  Subscription addLocalMonitor(CGEventMask,
                               std::function<std::optional<CGEvent>(const CGEvent&)>) override {
    return {};
  }

  // Returns at once without waiting for a user, and the open panel likewise reports no chosen
  // paths.
  int runAlert(const AlertRequest&) override { return 0; }
  std::vector<std::string> runOpenPanel(const OpenPanelRequest&) override { return {}; }

  void activate(bool) override {}
  std::optional<std::string> infoDictionaryString(const std::string&) const override {
    return std::nullopt;
  }
  ImageRef imageNamed(const std::string&) const override { return nullptr; }

  // No menu bar.
  std::unique_ptr<StatusItem> statusItem(double) override { return nullptr; }

  // No network: every transfer fails at once, on the calling thread.
  void dataTask(const URLRequest&, Completion completion) override {
    // The completion runs inside the call, so a caller must finish its own setup first and must
    // not hold a non-recursive lock that the completion also takes.
    completion(URLTransferResult{std::nullopt, 0, "no network on this host"});
  }

 private:
  // Private, so that other code goes through instance() instead of constructing its own.
  UnavailablePlatformServices() = default;
};

}  // namespace brellow
