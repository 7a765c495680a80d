// The simulated windows' pictures: each kind of content its own, the Mac's title bar (buttons
// coloured only on the key window, the title centred and cut before the buttons), rounded
// corners, pictures drawn again only when a window changes, and the kinds a session gives.
#include "platform/sim/model/sim_window_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "base/virtual_dispatch.h"
#include "default_session.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/seams/sim_desktop.h"

namespace brellow {
namespace {

// Tests window pictures at three levels: drawing straight from a look, the bounded cache on its
// own, and the pictures a running session hands out. The drawing tests sample single pixels, given
// in points and multiplied by the scale, or compare whole buffers. The session tests change a
// window by redraw, activation, resize or close and check whether the next picture is the same
// object, a new one or none. The last tests follow a window's kind of content from a session file
// or a script into the session. The list of kinds below drives the loops over content.
constexpr SimWindowContent kKinds[] = {SimWindowContent::text,    SimWindowContent::web,
                                       SimWindowContent::list,    SimWindowContent::pdf,
                                       SimWindowContent::picture, SimWindowContent::calculator,
                                       SimWindowContent::sticky,  SimWindowContent::files};

// Two calls with the same arguments give equal looks, since the variant is fixed and the revision
// keeps its default. The tests for identical pixels depend on that.
SimWindowLook lookOf(SimWindowContent content, std::string title = "Window", bool key = true) {
  SimWindowLook look;
  look.content = content;
  look.title = std::move(title);
  look.variant = 104;
  look.key = key;
  return look;
}

struct Pixel {
  int r, g, b, a;
};
// Takes points from the top left and cuts fractions off: (14, 14) at scale 2 is row 28, column 28,
// which starts 4 * 28 = 112 bytes into the row. The point must lie inside the picture, as nothing
// here checks it.
Pixel at(const Image& image, double x, double y, double scale) {
  const std::uint8_t* p = image.row(static_cast<int>(y * scale)) + 4 * static_cast<int>(x * scale);
  return {p[0], p[1], p[2], p[3]};
}
// Allows 3 either way in each channel and ignores alpha: an expected 231 accepts 228 to 234.
bool near(Pixel p, int r, int g, int b) {
  return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}
// Only neighbouring channels are compared, so red and blue may lie up to 8 apart.
bool grey(Pixel p) {
  return std::abs(p.r - p.g) <= 4 && std::abs(p.g - p.b) <= 4;
}
// Compares colour only, not alpha. The loop runs over the size of a, so b must be at least as
// large: 64,000 differing pixels out of 640 × 400 = 256,000 give 0.25.
double differingShare(const Image& a, const Image& b) {
  std::size_t differ = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4)
    differ += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
              a.pixels[i + 2] != b.pixels[i + 2];
  return static_cast<double>(differ) / static_cast<double>(a.pixels.size() / 4);
}

TEST(WindowImage, EachKindLooksItsOwnAndTheSameLookGivesTheSamePixels) {
  // Kept in the order of kKinds, so an index here also names the kind in a failure message, and
  // pictures[0] is the text picture that the revision check compares with.
  std::vector<ImageRef> pictures;
  for (SimWindowContent kind : kKinds) {
    const auto first = makeSyntheticWindowImage(lookOf(kind), {320, 200}, 2.0);
    const auto again = makeSyntheticWindowImage(lookOf(kind), {320, 200}, 2.0);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->width, 640);
    EXPECT_EQ(first->pointSize, (Size{320, 200}));
    EXPECT_EQ(first->pixels, again->pixels) << simWindowContentName(kind);
    pictures.push_back(first);
  }
  // Below the shared title bar, any two kinds differ in most of their pixels.
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(differingShare(*pictures[i], *pictures[j]), 0.2)
          << simWindowContentName(kKinds[i]) << " and " << simWindowContentName(kKinds[j]);
  // A new revision changes the content.
  auto revised = lookOf(SimWindowContent::text);
  revised.revision = 1;
  EXPECT_NE(makeSyntheticWindowImage(revised, {320, 200}, 2.0)->pixels, pictures[0]->pixels);
}

TEST(WindowImage, OnlyTheKeyWindowHasColouredButtonsAndAMissingButtonIsNotDrawn) {
  // The samples hit the centres of the circles: 8 + 12 / 2 = 14, then 34 and 54. At scale 2 these
  // are columns 28, 68 and 108.
  for (double scale : {1.0, 2.0}) {
    const auto key = makeSyntheticWindowImage(lookOf(SimWindowContent::web), {400, 300}, scale);
    // Close, minimize, zoom: 12-point circles 20 points apart, the first 8 points in.
    EXPECT_TRUE(near(at(*key, 14, 14, scale), 255, 95, 87)) << scale;
    EXPECT_TRUE(near(at(*key, 34, 14, scale), 254, 188, 46)) << scale;
    EXPECT_TRUE(near(at(*key, 54, 14, scale), 40, 200, 64)) << scale;
    // Left of the close button the title bar's own colour, not a red patch over its corner.
    EXPECT_TRUE(near(at(*key, 4, 14, scale), 231, 231, 231)) << scale;

    const auto other =
        makeSyntheticWindowImage(lookOf(SimWindowContent::web, "Window", false), {400, 300}, scale);
    for (double x : {14.0, 34.0, 54.0}) {
      EXPECT_TRUE(grey(at(*other, x, 14, scale))) << x;
      // Being grey is not enough, as a bare grey bar would pass too. The button must also stand
      // out from 246, 246, 246.
      EXPECT_FALSE(near(at(*other, x, 14, scale), 246, 246, 246)) << "drawn at " << x;
    }
  }
  // Still the look of a key window, so with no buttons the bar must show the same 231 that was
  // found left of the close button.
  auto palette = lookOf(SimWindowContent::picture);
  palette.closeButton = palette.minimizeButton = palette.zoomButton = false;
  const auto bare = makeSyntheticWindowImage(palette, {260, 120}, 1.0);
  EXPECT_TRUE(near(at(*bare, 14, 14, 1), 231, 231, 231));
}

// Records what it was asked and gives a block of full coverage as wide as the text would be
// (7 points a character), cut to the room.
struct BlockTitles final : SimTitleText {
  // Mutable because render() is const and still has to record the room it was offered.
  mutable std::vector<double> rooms;
  SimCoverageMask render(std::string_view text, double maxWidth, double scale) const override {
    rooms.push_back(maxWidth);
    SimCoverageMask mask;
    // The smaller of the room and the text's own width, in pixels: 26 characters want 182 points,
    // but a room of 64 at scale 2 gives a mask 128 wide.
    mask.width = static_cast<int>(std::min(maxWidth, 7.0 * text.size()) * scale);
    mask.height = static_cast<int>(16 * scale);
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 255);
    return mask;
  }
};

// The columns of the title bar where a titled picture differs from the untitled one.
std::pair<double, double> titleExtent(const Image& titled, const Image& untitled, double scale) {
  // These start values survive when no pixel differs, so a missing title comes back with from
  // greater than to.
  double from = 1e9, to = -1;
  for (int y = 0; y < static_cast<int>(kSimTitleBarHeight * scale); ++y)
    for (int x = 0; x < titled.width; ++x)
      if (std::memcmp(titled.row(y) + 4 * x, untitled.row(y) + 4 * x, 4) != 0) {
        // Left edge of the first differing column and right edge of the last, back in points:
        // columns 765 to 834 at scale 2 give 382.5 to 417.5.
        from = std::min(from, x / scale);
        to = std::max(to, (x + 1) / scale);
      }
  return {from, to};
}

TEST(WindowImage, TheTitleIsCentredAndCutBeforeItReachesTheButtons) {
  struct Case {
    double width;
    const char* title;
  };
  // The buttons end 60 points in; the title keeps 8 points from them, and as much on the right.
  for (const Case c : {Case{90, "Call Ana"}, Case{200, "A rather long title for it"},
                       Case{800, "Apple"}, Case{800, "An even longer title than the last one"}}) {
    // Runs each case with the stub and with no text renderer at all, since a title drawn without
    // one must keep to the same limits.
    for (const bool glyphs : {true, false}) {
      BlockTitles titles;
      const auto titled = makeSyntheticWindowImage(lookOf(SimWindowContent::text, c.title),
                                                   {c.width, 200}, 2.0, glyphs ? &titles : nullptr);
      const auto untitled = makeSyntheticWindowImage(
          lookOf(SimWindowContent::text, ""), {c.width, 200}, 2.0, glyphs ? &titles : nullptr);
      const auto [from, to] = titleExtent(*titled, *untitled, 2.0);
      // 60 points of buttons plus 8 of space make 68, taken off both sides to keep the title
      // centred. A width of 90 leaves -46 and so no title, 200 leaves 64 and 800 leaves 664.
      const double room = c.width - 2 * 68;
      if (room <= 0) {
        EXPECT_GT(from, to) << c.title << ": no room, no title";
        // Without room the renderer must not be asked at all.
        EXPECT_TRUE(titles.rooms.empty());
        continue;
      }
      // Half a point is one pixel at scale 2, which leaves room for rounding the block's position.
      EXPECT_GE(from, 68 - 0.5) << c.title;
      EXPECT_LE(to, c.width - 68 + 0.5) << c.title;
      EXPECT_NEAR((from + to) / 2, c.width / 2, 1) << c.title;  // centred
      if (glyphs) {
        // Both drawings used this stub, yet one entry is expected: the empty title must not reach
        // the renderer, and the real one asks once with the full room.
        EXPECT_EQ(titles.rooms, std::vector<double>{room}) << c.title;
      }
    }
  }
}

TEST(WindowImage, CornersAreRoundAndEveryOtherPixelOpaque) {
  const auto image = makeSyntheticWindowImage(lookOf(SimWindowContent::files), {300, 200}, 2.0);
  EXPECT_EQ(at(*image, 0, 0, 2).a, 0);
  // 299.5 and 199.5 times 2 are 599 and 399, the last column and row of a 600 × 400 picture.
  EXPECT_EQ(at(*image, 299.5, 199.5, 2).a, 0);
  EXPECT_EQ(at(*image, 150, 0, 2).a, 255);
  EXPECT_EQ(at(*image, 0, 100, 2).a, 255);
  EXPECT_EQ(at(*image, 150, 100, 2).a, 255);
  // The edge is smooth: partly covered pixels along the corner's arc.
  int partly = 0;
  // The remainder by 255 is zero for alpha 0 and 255 alone, so this counts the partly covered
  // pixels in the top left 10 × 10 points.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) partly += image->row(y)[4 * x + 3] % 255 != 0;
  EXPECT_GT(partly, 10);
}

TEST(WindowImage, AnySizeAndScaleIsDrawnWithinThePicture) {
  // Sanitizers watch every write; the picture is always its size.
  for (SimWindowContent kind : kKinds) {
    // Includes an empty window, ones too narrow for the buttons, which end 60 points in, and ones
    // only a point or two high or wide.
    for (const Size size : {Size{0, 0}, Size{1, 1}, Size{12, 40}, Size{60, 20}, Size{90, 90},
                            Size{3000, 2}, Size{2, 3000}, Size{230, 400}}) {
      for (double scale : {0.5, 1.0, 1.5, 3.0}) {
        const auto image = makeSyntheticWindowImage(lookOf(kind), size, scale);
        ASSERT_TRUE(image);
        // Rounded to the nearest pixel but never below 1: a width of 0 still gives 1, and 1 point
        // at scale 1.5 gives 2.
        EXPECT_EQ(image->width, std::max(1, static_cast<int>(std::lround(size.width * scale))));
        EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) * image->height * 4);
      }
    }
  }
}

TEST(WindowImage, AnotherTitleBarOverTheSameContentGivesThePixelsOfAFreshDrawing) {
  for (SimWindowContent kind : kKinds) {
    // Fractional scales put edges between pixels, as with 333 * 0.75 = 249.75, where a reused
    // picture could most easily part from a fresh one.
    for (double scale : {0.75, 1.0, 1.5, 2.0}) {
      for (const Size size : {Size{90, 90}, Size{333, 217}, Size{60, 20}}) {
        const auto key = lookOf(kind, "Front", true);
        // Differs from key in title, key state and one button, so any trace of the old title bar
        // left in the reused picture shows up as a different pixel.
        auto other = lookOf(kind, "Behind it", false);
        other.minimizeButton = false;
        const auto before = makeSyntheticWindowImage(other, size, scale);
        const auto reused = makeSyntheticWindowImage(key, size, scale, nullptr, before.get());
        const auto fresh = makeSyntheticWindowImage(key, size, scale);
        ASSERT_EQ(reused->pixels, fresh->pixels) << simWindowContentName(kind) << " " << size.width
                                                 << "x" << size.height << " at " << scale;
      }
    }
  }
  // Title and key state don't count as content, but the revision does: after a redraw the old
  // picture can't serve as a base.
  EXPECT_TRUE(sameContent(lookOf(SimWindowContent::web, "A", true),
                          lookOf(SimWindowContent::web, "B", false)));
  auto revised = lookOf(SimWindowContent::web);
  revised.revision = 3;
  EXPECT_FALSE(sameContent(revised, lookOf(SimWindowContent::web)));
}

TEST(WindowContentNames, EveryKindHasANameThatReadsBack) {
  for (SimWindowContent kind : kKinds)
    EXPECT_EQ(simWindowContentNamed(simWindowContentName(kind)), kind);
  EXPECT_EQ(simWindowContentNamed("letter"), std::nullopt);
  EXPECT_EQ(defaultWindowContent("com.apple.Safari"), SimWindowContent::web);
  // A bundle without a kind of its own falls back to text.
  EXPECT_EQ(defaultWindowContent("com.example.Unknown"), SimWindowContent::text);
}

// Gives each test a session of its own, so windows redrawn, resized or closed in one don't affect
// the next. The dispatch comes first because the desktop is built on it.
class WindowPictures : public ::testing::Test {
 protected:
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, testing::instantSessionConfig()};
  SimSession& session = desktop.session;

  // The window must exist, as the result is dereferenced directly. Tests keep the number because
  // it still identifies the window after a change or a close.
  std::uint32_t number(const char* bundleId, const char* title) {
    return session.findWindow(bundleId, title)->number;
  }
};

TEST_F(WindowPictures, TheDefaultSessionShowsAtLeastFiveKinds) {
  std::set<SimWindowContent> kinds;
  for (const auto& w : session.windows()) kinds.insert(w.content);
  EXPECT_GE(kinds.size(), 5u);
  EXPECT_EQ(session.findWindow("com.apple.Safari", "Apple")->content, SimWindowContent::web);
  EXPECT_EQ(session.findWindow("com.apple.TextEdit", "Draft Letter.rtf")->content,
            SimWindowContent::text);
  EXPECT_EQ(session.findWindow("com.apple.calculator", "Calculator")->content,
            SimWindowContent::calculator);
}

TEST_F(WindowPictures, AWindowIsDrawnAgainOnlyWhenItChanges) {
  const auto apple = number("com.apple.Safari", "Apple");
  // The picture is kept as a shared pointer, so the comparisons that follow ask for the same
  // object. Equal pixels drawn a second time would fail them.
  const auto capture = session.capturePrivate(SimSession::kConnectionId, apple, 0x900)->front();
  // The same picture for every capture and at the backing scale for anyone else.
  EXPECT_EQ(session.capturePrivate(SimSession::kConnectionId, apple, 0x900)->front(), capture);
  EXPECT_EQ(session.windowImage(apple, 2), capture);
  const auto small = session.windowImage(apple, 0.5);
  EXPECT_NE(small, capture);
  // 550 pixels at scale 0.5 mean that the window is 1100 points wide.
  EXPECT_EQ(small->width, 550);
  EXPECT_EQ(session.windowImage(apple, 0.5), small);

  // A redraw: new content, a new picture.
  ASSERT_TRUE(session.redrawWindow(apple));
  const auto redrawn = session.windowImage(apple, 2);
  EXPECT_NE(redrawn->pixels, capture->pixels);
  // The revision starts at 0, and a redraw raises it by one.
  EXPECT_EQ(session.window(apple)->contentRevision, 1u);

  // Another application comes to the front: the buttons go grey, nothing else changes.
  ASSERT_TRUE(session.windowLook(apple)->key);
  // The check before this makes sure that Safari's window is key to begin with. Otherwise losing
  // that state would prove nothing.
  ASSERT_TRUE(
      session.activateApplication(session.runningApplication("com.apple.TextEdit")->pid, 0));
  EXPECT_FALSE(session.windowLook(apple)->key);
  const auto inactive = session.windowImage(apple, 2);
  EXPECT_NE(inactive->pixels, redrawn->pixels);
  // Starts at the first pixel row under the title bar, at scale 2. The rows above are meant to
  // differ, those below must match byte for byte.
  for (int y = static_cast<int>(kSimTitleBarHeight * 2); y < inactive->height; ++y)
    ASSERT_EQ(std::memcmp(inactive->row(y), redrawn->row(y), inactive->bytesPerRow()), 0) << y;

  // A resize draws it at its new size; a closed window's pictures go.
  const auto frame = session.window(apple)->frame;
  ASSERT_TRUE(session.setWindowFrame(apple, GlobalRect(frame.origin, {600, 400})));
  EXPECT_EQ(session.windowImage(apple, 2)->width, 1200);
  // Read before the close, so that the drop afterwards can only come from the closed window's
  // pictures.
  const std::size_t held = SimSessionControl(session).windowImageBytes();
  ASSERT_TRUE(session.closeWindow(apple));
  EXPECT_LT(SimSessionControl(session).windowImageBytes(), held);
  EXPECT_FALSE(session.windowImage(apple, 2));
}

TEST(WindowPictureCache, PastItsBoundItKeepsOnlyWhatOthersStillHold) {
  // Each picture takes 10 * 10 * 4 = 400 bytes, so the bound is 1200.
  SimWindowImageCache cache(3 * 400);  // three 10 × 10 pictures
  SimWindowLook look;
  // Makes a new object on each call and keeps no reference, so a stored picture lives only as long
  // as the cache or the test holds it.
  auto picture = [] { return std::make_shared<const Image>(10, 10); };
  ImageRef held = picture();
  cache.store(1, look, {10, 10}, 1, held);
  // The fourth picture would bring the total to 1600 bytes, over the bound of 1200, so the first
  // one has to go.
  for (std::uint32_t n = 2; n <= 4; ++n) cache.store(n, look, {10, 10}, 1, picture());
  EXPECT_LE(cache.bytes(), 3u * 400);
  // The oldest is no longer held by the cache, but found while someone holds it.
  EXPECT_EQ(cache.find(1, look, {10, 10}, 1), held);
  // Drops the last owner of picture 1. From here on the cache must report a miss and not hand out
  // a freed picture.
  held.reset();
  EXPECT_FALSE(cache.find(1, look, {10, 10}, 1));
  EXPECT_TRUE(cache.find(4, look, {10, 10}, 1));
  // Another look or size is a miss.
  SimWindowLook other = look;
  other.key = true;
  EXPECT_FALSE(cache.find(4, other, {10, 10}, 1));
  EXPECT_FALSE(cache.find(4, look, {10, 11}, 1));
}

// The most specific source wins: "Two" names web itself, "One" takes sticky from its application,
// and "Three" has neither and gets web from Safari's bundle.
TEST(WindowPictureSessions, ContentComesFromTheWindowItsApplicationOrTheBundle) {
  const auto loaded = parseSessionJson(R"({"applications": [
      {"bundleId": "com.example.Notes", "content": "sticky",
       "windows": [{"title": "One"}, {"title": "Two", "content": "web"}]},
      {"bundleId": "com.apple.Safari", "windows": [{"title": "Three"}]}]})",
                                       "x.json");
  // Stops the test here when parsing fails, because the config is dereferenced below.
  ASSERT_TRUE(loaded.config) << loaded.error;
  VirtualDispatch dispatch;
  SimDesktop desktop(dispatch, *loaded.config);
  EXPECT_EQ(desktop.session.findWindow("com.example.Notes", "One")->content,
            SimWindowContent::sticky);
  EXPECT_EQ(desktop.session.findWindow("com.example.Notes", "Two")->content, SimWindowContent::web);
  EXPECT_EQ(desktop.session.findWindow("com.apple.Safari", "Three")->content,
            SimWindowContent::web);
  // A window opened later takes its application's kind.
  const auto pid = desktop.session.runningApplication("com.example.Notes")->pid;
  const auto opened = desktop.session.openWindow(pid, SimWindowSpec{.title = "Four"});
  EXPECT_EQ(desktop.session.window(*opened)->content, SimWindowContent::sticky);
}

TEST_F(WindowPictures, AScriptRedrawsAWindowAndMayChangeWhatItShows) {
  ScenarioDriver driver(desktop, dispatch);
  auto script = parseScenarioScript(
      "redraw-window com.apple.Safari \"Apple\"\n"
      "redraw-window com.apple.Safari \"Apple\" pdf\n"
      "redraw-window com.apple.Safari \"Nowhere\"\n",
      "redraw.txt");
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  // The third command names a window that isn't there, and the run returns 1. The two commands
  // before it have still taken effect.
  EXPECT_EQ(driver.run(*script.commands, out), 1) << out.text();
  const auto apple = session.findWindow("com.apple.Safari", "Apple");
  // Both successful redraws count, with or without a kind: 0 + 1 + 1 = 2.
  EXPECT_EQ(apple->contentRevision, 2u);
  EXPECT_EQ(apple->content, SimWindowContent::pdf);
  // The name given to the parser comes back with the command's line, so a failed step can be found
  // in its script.
  EXPECT_NE(out.text().find("redraw.txt:3: no"), std::string::npos) << out.text();

  // An unknown kind is refused when the script is parsed, before any command runs.
  const auto bad =
      parseScenarioScript("redraw-window com.apple.Safari \"Apple\" letter\n", "r.txt");
  // The whole message is compared, including the kinds and their order, so a new kind in that list
  // means changing this text too.
  EXPECT_EQ(bad.error,
            "r.txt:1: redraw-window: expected BUNDLE_ID \"TITLE\" [KIND], KIND one of "
            "text, web, list, pdf, picture, calculator, sticky or files");
}

}  // namespace
}  // namespace brellow
