/*
 * Draws a simulated window's picture from its look, size and scale, and maps content kinds to
 * names and bundle identifiers. makeSyntheticWindowImage checks the size, then draws the content
 * below the title bar or copies it from an earlier picture, draws the bar and finally cuts the
 * corners. The bar ends on a whole row of pixels, which is what lets content be reused when only
 * the title, the buttons or the key state changed. Nothing is kept between calls.
 */
#include "platform/sim/model/sim_window_image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/sim/model/sim_window_contents.h"

namespace brellow {

namespace {

struct ContentName {
  SimWindowContent content;
  std::string_view name;
};
// Read in both directions, by name and by kind; its order is also the order in which the choices
// are listed.
constexpr std::array<ContentName, 8> kContentNames = {{
    {SimWindowContent::text, "text"},
    {SimWindowContent::web, "web"},
    {SimWindowContent::list, "list"},
    {SimWindowContent::pdf, "pdf"},
    {SimWindowContent::picture, "picture"},
    {SimWindowContent::calculator, "calculator"},
    {SimWindowContent::sticky, "sticky"},
    {SimWindowContent::files, "files"},
}};

// The applications a session usually holds, and what their windows show.
struct UsualContent {
  std::string_view bundleId;
  SimWindowContent content;
};
// Identifiers are matched exactly, case included.
constexpr std::array<UsualContent, 12> kUsualContents = {{
    {"com.apple.finder", SimWindowContent::files},
    {"com.apple.Safari", SimWindowContent::web},
    {"com.google.Chrome", SimWindowContent::web},
    {"org.mozilla.firefox", SimWindowContent::web},
    {"com.apple.Notes", SimWindowContent::list},
    {"com.apple.mail", SimWindowContent::list},
    {"com.apple.Music", SimWindowContent::list},
    {"com.apple.TextEdit", SimWindowContent::text},
    {"com.apple.Preview", SimWindowContent::pdf},
    {"com.apple.Stickies", SimWindowContent::sticky},
    {"com.apple.calculator", SimWindowContent::calculator},
    {"com.apple.Photos", SimWindowContent::picture},
}};

// The title without glyphs: a greyed line about as long as the text, at most the room.
double estimatedTitleWidth(std::string_view title) {
  // Counts UTF-8 characters by skipping continuation bytes: "Café" is five bytes but four
  // characters.
  std::size_t characters = 0;
  for (const char ch : title)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++characters;
  return static_cast<double>(characters) * kSimTitlePoints * 0.55;
}

// A button of the title bar: its colour and rim when coloured, grey otherwise.
struct ButtonColours {
  SimColour fill, rim;
};
// Indexed by the same position as `present` in drawTitleBar, so the two orders must agree.
constexpr std::array<ButtonColours, 3> kButtonColours = {
    ButtonColours{{255, 95, 87}, {225, 70, 64}},    // close
    ButtonColours{{254, 188, 46}, {222, 160, 36}},  // minimize
    ButtonColours{{40, 200, 64}, {30, 170, 48}},    // zoom
};
constexpr ButtonColours kGreyButton{{214, 214, 216}, {194, 194, 198}};

// `height`: the bar's depth in points, ending on a row of pixels.
void drawTitleBar(SimCanvas& canvas, const SimWindowLook& look, double width, double height,
                  const SimTitleText* titles) {
  const SimTitleBarColours colours = titleBarColours(look);
  canvas.fillRect(ViewRect(0, 0, width, height), colours.bar);
  canvas.fillRect(ViewRect(0, height - 1, width, 1), colours.separator);
  const bool present[3] = {look.closeButton, look.minimizeButton, look.zoomButton};
  for (int i = 0; i < 3; ++i) {
    if (!present[i]) continue;
    const ButtonColours c = look.key ? kButtonColours[static_cast<std::size_t>(i)] : kGreyButton;
    // Placed by the button's own slot, not by how many were drawn, so a missing button leaves a
    // gap.
    const ViewPoint centre{
        kSimWindowButtonInset + kSimWindowButtonSize / 2 + i * kSimWindowButtonPitch,
        kSimTitleBarHeight / 2};
    // The rim is a full disc; the fill, half a point smaller in radius, covers all but a thin ring
    // of it.
    canvas.fillCircle(centre, kSimWindowButtonSize / 2, c.rim);
    canvas.fillCircle(centre, kSimWindowButtonSize / 2 - 0.5, c.fill);
  }
  const ViewRect room = simTitleRoom(look, width);
  if (room.isEmpty() || look.title.empty()) return;
  if (titles) {
    const SimCoverageMask mask = titles->render(look.title, room.width(), canvas.scale());
    if (mask.width > 0 && mask.height > 0) {
      // The mask is measured in pixels and the canvas in points: 120 pixels at scale 2 are 60
      // points wide.
      const double w = mask.width / canvas.scale(), h = mask.height / canvas.scale();
      canvas.drawMask(mask, {room.midX() - w / 2, room.midY() - h / 2}, colours.title);
      return;
    }
  }
  // Reached without a title renderer, or when it gave an empty mask.
  const double w = std::min(room.width(), estimatedTitleWidth(look.title));
  canvas.textBar(room.midX() - w / 2, room.midY() - 3, w, 6, colours.title);
}

}  // namespace

std::string_view simWindowContentName(SimWindowContent content) {
  for (const auto& entry : kContentNames)
    if (entry.content == content) return entry.name;
  return "text";
}

std::optional<SimWindowContent> simWindowContentNamed(std::string_view name) {
  for (const auto& entry : kContentNames)
    if (entry.name == name) return entry.content;
  return std::nullopt;
}

// Joins the names with commas and puts "or" before the last, ending in "sticky or files".
std::string simWindowContentChoices() {
  std::string choices;
  for (std::size_t i = 0; i < kContentNames.size(); ++i) {
    if (i > 0) choices += i + 1 == kContentNames.size() ? " or " : ", ";
    choices += kContentNames[i].name;
  }
  return choices;
}

SimWindowContent defaultWindowContent(std::string_view bundleId) {
  for (const auto& entry : kUsualContents)
    if (entry.bundleId == bundleId) return entry.content;
  return SimWindowContent::text;
}

ViewRect simTitleRoom(const SimWindowLook& look, double width) {
  if (!look.titleBar) return {};
  // The buttons' slots are kept even when a button is missing, as the Mac keeps them.
  const bool buttons = look.closeButton || look.minimizeButton || look.zoomButton;
  // The same room is reserved on both sides, so the title is centred on the window, not on the
  // space beside the buttons. Without buttons, a width of 100 leaves 100 - 2 * 8 = 84.
  const double reserved =
      buttons ? kSimWindowButtonInset + 2 * kSimWindowButtonPitch + kSimWindowButtonSize + 8 : 8;
  const double room = width - 2 * reserved;
  if (room <= 0) return {};
  return ViewRect(reserved, 0, room, kSimTitleBarHeight);
}

// Works in doubles, so a huge size is refused before makeSyntheticWindowImage converts it to int.
// Sides round to whole pixels, at least one: 100.4 points at scale 2 make 201. Each pixel counts
// as four bytes.
bool syntheticWindowImageFits(Size points, double scale) {
  const double width = std::max(1.0, std::round(points.width * scale));
  const double height = std::max(1.0, std::round(points.height * scale));
  // Written so that NaN fails too.
  return width <= kMaxSyntheticImageSide && height <= kMaxSyntheticImageSide &&
         width * height * 4 <= kMaxSyntheticImageBytes;
}

// Title, key state and buttons are left out because they affect only the title bar. `titleBar`
// itself counts, since it moves the content's top edge.
bool sameContent(const SimWindowLook& a, const SimWindowLook& b) {
  return a.content == b.content && a.variant == b.variant && a.revision == b.revision &&
         a.titleBar == b.titleBar;
}

// `sameContentAs` may be null; otherwise the caller vouches that its look passes sameContent, as
// only its measurements are checked here.
ImageRef makeSyntheticWindowImage(const SimWindowLook& look, Size points, double scale,
                                  const SimTitleText* titles, const Image* sameContentAs) {
  if (!syntheticWindowImageFits(points, scale)) return nullptr;
  const int width = std::max(1, static_cast<int>(std::lround(points.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(points.height * scale)));
  // The pixels' own scale, so the picture fills them exactly whatever the rounding did.
  const double pixelScale = points.width > 0 ? width / points.width : scale;
  // The title bar ends on a row of pixels, so that what lies below it is the content's alone.
  const int barRows =
      look.titleBar
          ? std::min(height, static_cast<int>(std::lround(kSimTitleBarHeight * pixelScale)))
          : 0;
  const int cornerRows = static_cast<int>(std::ceil(kSimWindowCornerRadius * pixelScale));
  // Reuse needs the top corners to lie wholly within the bar, which is redrawn over their cut
  // pixels, and the bottom corners wholly below it, so that redrawing the bar leaves them cut.
  // Smaller windows are drawn afresh.
  const bool reuse = sameContentAs && sameContentAs->width == width &&
                     sameContentAs->height == height && barRows >= cornerRows &&
                     height >= barRows + cornerRows;
  // The earlier picture is copied, never drawn on, so whoever still holds it sees no change.
  auto image =
      reuse ? std::make_shared<Image>(*sameContentAs) : std::make_shared<Image>(width, height);
  image->pointSize = points;
  SimCanvas canvas(*image, pixelScale);
  const Size size = canvas.size();
  // Back from rows to points: 42 rows at 1.5 pixels per point are 28 points, so the content starts
  // exactly on a pixel row.
  const double bar = barRows / pixelScale;
  if (!reuse) drawWindowContent(canvas, ViewRect(0, bar, size.width, size.height - bar), look);
  if (look.titleBar) {
    // Without this clip a title could spill into the content and be carried along by later reuse.
    const ViewRect previous = canvas.setClip(ViewRect(0, 0, size.width, bar));
    drawTitleBar(canvas, look, size.width, bar, titles);
    canvas.restoreClip(previous);
  }
  // A reused picture's bottom corners are cut already; the top ones were drawn again.
  canvas.cutRoundedCorners(kSimWindowCornerRadius, /*bottom=*/!reuse);
  return image;
}

}  // namespace brellow
