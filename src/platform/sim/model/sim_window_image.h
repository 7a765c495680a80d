#pragma once

// The picture of a simulated window, as a capture returns it and the simulated desktop shows
// it: the title bar as a Mac draws it (three round buttons at the left, coloured only on the
// key window of the active application; the title centred and cut before it reaches them) over
// content that looks like what the application shows (sim_window_contents.h), with rounded
// corners. Deterministic: the same look, size and scale give the same pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/image.h"
#include "platform/sim/model/sim_canvas.h"
#include "platform/sim/model/sim_session_config.h"

namespace brellow {

// The largest capture the session makes: 16,384 pixels a side and 256 MiB of pixels (a
// 10,000-point window at scale 2 would take 1.6 GB). A larger one fails, as a capture can.
inline constexpr int kMaxSyntheticImageSide = 16'384;
inline constexpr double kMaxSyntheticImageBytes = 256.0 * 1024 * 1024;

// The title bar: as deep as the part of a window that drags it, buttons 12 points round, 20
// apart, the first 8 in from the left edge; the title keeps 8 points clear of them.
inline constexpr double kSimTitleBarHeight = 28;
inline constexpr double kSimWindowButtonSize = 12;
inline constexpr double kSimWindowButtonInset = 8;
inline constexpr double kSimWindowButtonPitch = 20;
inline constexpr double kSimWindowCornerRadius = 10;
inline constexpr double kSimTitlePoints = 13;

// The names session files and scripts use: "text", "web", "list", "pdf", "picture",
// "calculator", "sticky", "files".
std::string_view simWindowContentName(SimWindowContent content);
std::optional<SimWindowContent> simWindowContentNamed(std::string_view name);
// "text, web, ... or files", for messages that name the choices.
std::string simWindowContentChoices();
// What an application's windows show unless its session file says otherwise.
SimWindowContent defaultWindowContent(std::string_view bundleId);

// Everything a window's picture is drawn from, besides its size and scale.
struct SimWindowLook {
  SimWindowContent content = SimWindowContent::text;
  std::string title;
  std::uint32_t variant = 0;   // varies colours and lines among windows of one kind
  std::uint32_t revision = 0;  // a new revision draws changed content (text typed, a page scrolled)
  bool titleBar = true;        // standard, floating and dialog windows have one
  bool key = false;            // the key window of the active application: coloured buttons
  bool closeButton = true;
  bool minimizeButton = true;
  bool zoomButton = true;
  bool operator==(const SimWindowLook&) const = default;
};

// Titles in the host's fonts (brellow-sim draws them with Qt's). Without one, a title is a
// greyed line of about its length.
class SimTitleText {
 public:
  virtual ~SimTitleText() = default;
  // `text` in the system font at kSimTitlePoints, semibold, cut with an ellipsis to at most
  // `maxWidth` points, at `scale`: its coverage, one line high. Any thread.
  virtual SimCoverageMask render(std::string_view text, double maxWidth, double scale) const = 0;
};

// Where the title goes in a window `width` points wide: centred, between the buttons and the
// same room on the right. Empty when there is no room.
ViewRect simTitleRoom(const SimWindowLook& look, double width);

// Whether a capture of `points` at `scale` is within those bounds.
bool syntheticWindowImageFits(Size points, double scale);

// Whether two looks show the same content (they may differ in their title bars: the title, the
// buttons and their colours).
bool sameContent(const SimWindowLook& a, const SimWindowLook& b);

// `points` × `scale` pixels (rounded, at least 1×1); pointSize = `points`. Nothing when the
// picture would not fit the bounds above. `sameContentAs`: a picture of the same size and
// scale whose look shows the same content; its content is taken rather than drawn again, so a
// change of the title bar alone (another application activated) costs a copy. Either way the
// pixels are the same.
ImageRef makeSyntheticWindowImage(const SimWindowLook& look, Size points, double scale,
                                  const SimTitleText* titles = nullptr,
                                  const Image* sameContentAs = nullptr);

}  // namespace brellow
