#pragma once

// What the window preview is doing: hidden, showing the bar for one application, or peeking
// at one window (its large preview). Two states are equal when they have the same kind and the
// same payload.

#include <cstdint>
#include <string>

namespace brellow {

struct PreviewState {
  enum class Kind { hidden, showing, peeking };

  Kind kind = Kind::hidden;
  std::string appBundleId;     // showing
  std::uint32_t windowId = 0;  // peeking

  static PreviewState hidden() { return {}; }
  static PreviewState showing(std::string appBundleId) {
    return {Kind::showing, std::move(appBundleId), 0};
  }
  static PreviewState peeking(std::uint32_t windowId) { return {Kind::peeking, {}, windowId}; }

  bool isHidden() const { return kind == Kind::hidden; }
  bool isShowing() const { return kind == Kind::showing; }
  bool isPeeking() const { return kind == Kind::peeking; }
  bool operator==(const PreviewState&) const = default;

  // For the log: `hidden`, `showing(appBundleId: "com.apple.Safari")`, `peeking(windowId: 7)`.
  std::string textForm() const;
};

}  // namespace brellow
