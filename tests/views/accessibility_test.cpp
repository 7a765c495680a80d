// The accessible tree's vocabulary: what an alert gives a screen reader, how two trees are
// compared to tell a listening one what changed, and the outline tests and scripts print.
#include "views/accessibility.h"

#include <gtest/gtest.h>

#include "platform/estimated_text_metrics.h"
#include "views/alert_layout.h"

namespace brellow {
namespace {

// The accessible tree comes out of the same layout that places the panel and the buttons, so its
// rectangles are compared with the layout's own and not with fixed numbers.
TEST(AlertAccessibility, TheAlertIsReadByItsTitleMessageAndButtonsInTheRequestsOrder) {
  const AlertRequest requests[] = {
      {"New version found: 1.3.0",
       "Includes important performance improvements and feature updates.",
       {"Download", "Later"}},
      {"发现新版本: 1.3.0", "包含重要的性能改进与功能更新。", {"前往下载", "稍后"}},
      {"Up to Date", "", {"OK"}},  // no message: none read
  };
  for (const AlertRequest& request : requests) {
    SCOPED_TRACE(request.title);
    const AlertLayout layout = layoutAlert(request, nullptr, EstimatedTextMetrics::instance());
    const AccessibleElement& alert = layout.scene.accessible;
    EXPECT_EQ(alert.role, AccessibleRole::alert);
    EXPECT_EQ(alert.name, request.title);
    EXPECT_EQ(alert.description, request.message);
    EXPECT_EQ(alert.rect, layout.panel);
    // Ids and names are gathered in child order and compared as whole lists at the end, which
    // catches a missing, extra or misplaced element as well as a wrong text.
    std::vector<std::string> ids, names;
    for (const AccessibleElement& e : alert.children) {
      ids.push_back(e.id);
      names.push_back(e.name);
      // Only the element's top-left corner has to lie in the panel; its far edges are not checked
      // here.
      EXPECT_TRUE(layout.panel.contains(e.rect.origin)) << e.id;
    }
    // The expected reading order is the title, the message if there is one, then the buttons. An
    // empty message adds no element, so the third request expects just "title" and "button.0".
    std::vector<std::string> expectedIds = {"title"}, expectedNames = {request.title};
    if (!request.message.empty()) {
      expectedIds.push_back("message");
      expectedNames.push_back(request.message);
    }
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
      // The id pushed here also gives the button's place among the children: button 0 is
      // children[2] after a title and a message, but children[1] when there is no message.
      expectedIds.push_back("button." + std::to_string(i));
      expectedNames.push_back(request.buttons[i]);
      // Where it is drawn: the default button on the right of two.
      const AccessibleElement& button = alert.children[expectedIds.size() - 1];
      EXPECT_EQ(button.role, AccessibleRole::button);
      EXPECT_TRUE(button.isPressable);
      EXPECT_EQ(button.rect, layout.buttons[i]);
    }
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(names, expectedNames);
  }
}

// Each call builds a new tree, so a test can edit one copy and compare it with an untouched one.
// "b" sits one level below "g" to make the functions under test go deeper than the root's
// children.
AccessibleElement sample() {
  return {.id = "root",
          .role = AccessibleRole::window,
          .name = "Brellow",
          .children = {{.id = "a",
                        .role = AccessibleRole::toggle,
                        .name = "A",
                        .value = "Off",
                        .rect = ViewRect(0, 0, 10, 10),
                        .isChecked = false,
                        .isPressable = true},
                       {.id = "g",
                        .role = AccessibleRole::group,
                        .name = "G",
                        .children = {{.id = "b", .role = AccessibleRole::button, .name = "B"}}}}};
}

// The expected result is a flag for a changed shape followed by the changes listed by element id.
// Once the shape differs the flag stands alone and the list is empty, even where the remaining
// elements are the same.
TEST(AccessibleChanges, SayWhatChangedAndWhereTheTreeChangedShape) {
  using Change = AccessibleChanges::Change;
  const struct {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*edit)(AccessibleElement&);
    AccessibleChanges expected;
  } cases[] = {
      {"nothing", [](AccessibleElement&) {}, {}},
      {"a switch flipped",
       [](AccessibleElement& t) {
         t.children[0].value = "On";
         // The value text and the checked state have separate flags in a single change, so
         // flipping one switch gives one entry for "a" with both set.
         t.children[0].isChecked = true;
       },
       {false, {Change{.id = "a", .value = true, .state = true}}}},
      {"the language changed",
       [](AccessibleElement& t) {
         t.children[0].name = "甲";
         // A new description is reported under the name flag, so "b" is expected with name set
         // although its name stayed "B".
         t.children[1].children[0].description = "乙";
       },
       {false, {Change{.id = "a", .name = true}, Change{.id = "b", .name = true}}}},
      {"an element moved on screen",
       [](AccessibleElement& t) { t.children[0].rect = ViewRect(5, 0, 10, 10); },
       {false, {Change{.id = "a", .place = true}}}},
      {"the root renamed",
       [](AccessibleElement& t) { t.name = "Other"; },
       {false, {Change{.id = "root", .name = true}}}},
      {"an element went", [](AccessibleElement& t) { t.children[1].children.clear(); }, {true, {}}},
      {"an element came, the others unchanged",
       [](AccessibleElement& t) { t.children.push_back({.id = "c"}); },
       {true, {}}},
      {"two swapped",
       [](AccessibleElement& t) { std::swap(t.children[0], t.children[1]); },
       {true, {}}},
  };
  for (const auto& c : cases) {
    AccessibleElement after = sample();
    c.edit(after);
    EXPECT_EQ(compareAccessibility(sample(), after), c.expected) << c.what;
  }
}

// A line holds the role, the quoted name, the description in round brackets, the value after an
// equals sign and the states in square brackets, with two spaces of indent for each level. Parts
// that are not set are left out. The toggle prints "unchecked" because its isChecked is set to
// false, while the button, which leaves it unset, prints nothing about it.
TEST(AccessibilityOutline, OneLineAnElementWithItsTextsAndStates) {
  AccessibleElement tree = sample();
  // Disabling the group marks its own line only; the button inside it is not printed as disabled.
  tree.children[1].isEnabled = false;
  tree.children[1].children[0].isOffscreen = true;
  tree.children[1].children[0].isHighlighted = true;
  tree.children[1].children[0].isSelected = true;
  tree.children[1].description = "more";
  EXPECT_EQ(accessibilityOutline(tree),
            "window \"Brellow\"\n"
            "  toggle \"A\" = \"Off\" [unchecked pressable]\n"
            "  group \"G\" (more) [disabled]\n"
            "    button \"B\" [selected highlighted offscreen]\n");
  EXPECT_EQ(findAccessible(tree, "b")->name, "B");
  // Comparing addresses shows that the search includes the root and returns a pointer into the
  // given tree, not a copy.
  EXPECT_EQ(findAccessible(tree, "root"), &tree);
  EXPECT_FALSE(findAccessible(tree, "c"));
}

// The point (19, 14) lies in both "close", 144 square units, and "tabs", 96000, and the smaller
// wins. At (400, 100) only "away" holds the point, and being offscreen it does not count, so
// nothing is found.
TEST(AccessibleChildAt, ThePointedAtChildIsTheSmallestThatHoldsThePointAndIsInView) {
  // A close button over the tab list it lies on, read before it; a card scrolled away.
  const AccessibleElement window{
      .id = "window",
      .children = {{.id = "close", .rect = ViewRect(13, 8, 12, 12)},
                   {.id = "tabs", .rect = ViewRect(0, 0, 200, 480)},
                   {.id = "away", .rect = ViewRect(0, 0, 700, 480), .isOffscreen = true}}};
  const struct {
    ViewPoint at;
    // A null id means that no child is expected at the point.
    const char* id;
  } cases[] = {{{19, 14}, "close"}, {{19, 100}, "tabs"}, {{400, 100}, nullptr}, {{-1, 5}, nullptr}};
  for (const auto& c : cases) {
    const AccessibleElement* found = accessibleChildAt(window, c.at);
    // Null on either side is turned into "none", so a miss compares as text and a failure prints
    // both ids.
    EXPECT_EQ(found ? found->id : "none", c.id ? c.id : "none") << c.at.x << "," << c.at.y;
  }
}

}  // namespace
}  // namespace brellow
