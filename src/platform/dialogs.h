#pragma once

// Modal alerts and open panels. The simulated session answers them from its script.

#include <optional>
#include <string>
#include <vector>

namespace brellow {

enum class AlertStyle { informational, warning, critical };

struct AlertRequest {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // the first is the default
  AlertStyle style = AlertStyle::informational;
};

struct OpenPanelRequest {
  std::string title{};
  std::string message{};  // shown above the file list
  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  bool canCreateDirectories = false;
  std::optional<std::string> directory{};
  std::vector<std::string> allowedExtensions{};  // empty: any
  // Uniform type identifiers the user may choose ("com.apple.application",
  // "public.unix-executable"); empty: any.
  std::vector<std::string> allowedContentTypes{};
};

// Main thread only: the window system runs a modal panel on the main thread (AppKit raises
// for one asked elsewhere).
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The index of the button chosen.
  virtual int runAlert(const AlertRequest& request) = 0;
  // The chosen paths; empty when cancelled.
  virtual std::vector<std::string> runOpenPanel(const OpenPanelRequest& request) = 0;
};

}  // namespace brellow
