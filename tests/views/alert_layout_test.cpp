// The alert's layout: whatever the texts it is given, the alert fits a screen and its buttons
// can be reached.
#include "views/alert_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/estimated_text_metrics.h"

namespace brellow {
namespace {

std::vector<std::string> shownTexts(const AlertLayout& layout) {
  std::vector<std::string> texts;
  for (const SceneItem& item : layout.scene.items)
    if (const auto* text = std::get_if<SceneText>(&item)) texts.push_back(text->text);
  return texts;
}

// Release notes of a server's choosing, of the 4096 bytes the update checker lets through: the
// alert shows their start and says there is more; short ones show whole.
TEST(AlertLayout, ALongMessageIsCutSoThatTheAlertFitsAScreenWithItsButtons) {
  std::string words;
  while (words.size() < 4096) words += "Faster previews. ";
  struct Case {
    std::string message;
    bool cut;
  };
  const Case cases[] = {{std::string(4096, 'x'), true}, {words, true}, {"Faster previews.", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 20));
    const AlertRequest request{"New version found: 9.9", c.message, {"Download", "Later"}};
    const AlertLayout layout = layoutAlert(request, nullptr, EstimatedTextMetrics::instance());
    // Inside the visible part of the smallest Mac screen (800 points high, less the menu bar).
    EXPECT_LE(layout.scene.size.height, 600);
    for (const ViewRect& button : layout.buttons) {
      EXPECT_TRUE(layout.panel.contains(button.origin));
      EXPECT_LE(button.maxY(), layout.panel.maxY());
    }
    const std::vector<std::string> texts = shownTexts(layout);
    const bool ellipsis = std::any_of(texts.begin(), texts.end(),
                                      [](const std::string& t) { return t.ends_with("…"); });
    EXPECT_EQ(ellipsis, c.cut);
    // A screen reader still reads the whole message.
    EXPECT_EQ(layout.scene.accessible.description, c.message);
  }
}

}  // namespace
}  // namespace brellow
