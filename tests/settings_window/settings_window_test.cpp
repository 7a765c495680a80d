// The settings window's Qt-free half: what each tab shows in both languages, which rows show
// and which are dimmed, and what clicks do, on the shared services of a simulated session.
#include <gtest/gtest.h>

#include <algorithm>

#include "diagnostics/debug_logger.h"
#include "menubar/menu_bar_world.h"
#include "settings_window/settings_window_content.h"
#include "windows/cache_manager.h"

namespace brellow {
namespace {

using testing::MenuBarWorld;
using testing::TestPlatform;
using Strings = std::vector<std::string>;

// The menu-bar item with its settings window shown.
struct SettingsWorld : MenuBarWorld {
  // The base world is built first, with `before` handed to it so a test can change the platform
  // ahead of everything that reads it. The window is shown in the body, after the controller and
  // the counter below have been initialised, so tests start with the window already on screen.
  explicit SettingsWorld(const std::function<void(TestPlatform&)>& before = {})
      : MenuBarWorld(testing::defaultSessionConfig(), before) {
    controller->showSettingsWindow();
  }
  // Made through the base world, so it can use the services set up there, and destroyed ahead of
  // them because derived members go before the base.
  std::unique_ptr<MenuBarController> controller = makeController();
  int blacklistChanges = 0;
  // Declared after blacklistChanges, so the count exists before the callback can touch it. The
  // callback holds `this`, so a world must stay where it was made and not be copied or moved.
  // Tests that fill the blacklist as setup put the count back to 0 before the step they measure.
  NotificationToken counter = p.notifications.addObserver(
      std::string(SettingsManager::kBlacklistChanged), [this](const auto&) { ++blacklistChanges; });

  // Dereferences without a check: it relies on the constructor having shown the window.
  SettingsWindowContent& content() { return *controller->settingsContent(); }
  const SettingsScene& scene() { return content().scene(); }
  // Compares whole texts, so a part of a longer text does not count. Where a test knows just the
  // start of a text, it searches the texts itself.
  bool shows(const std::string& text) {
    const auto& texts = scene().texts;
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  void select(SettingsTab tab) { content().perform(SettingsAction::selecting(tab)); }
  // Searches from the back, so the last of several matching controls is returned, and null when
  // there is none. The pointer leads into the current scene: copy the control, or look it up
  // again, after anything that may rebuild the scene.
  const SettingsControl* control(const std::function<bool(const SettingsControl&)>& matches) {
    const auto& controls = scene().controls;
    const auto it = std::find_if(controls.rbegin(), controls.rend(), matches);
    return it == controls.rend() ? nullptr : &*it;
  }
  // The kind is compared before the toggle, so an action of another kind never matches, whatever
  // its toggle field holds.
  const SettingsControl* toggle(SettingsToggle which) {
    return control([which](const SettingsControl& c) {
      return c.action.kind == SettingsAction::Kind::toggle && c.action.toggle == which;
    });
  }
  const SettingsControl* ofKind(SettingsAction::Kind kind) {
    return control([kind](const SettingsControl& c) { return c.action.kind == kind; });
  }
  // A press and a release in the middle of the control, as the pointer gives them.
  void click(const SettingsControl& c) {
    // Worked out before the first event, because `c` usually lies in the scene itself and the
    // press may already rebuild it. Nothing reads `c` after this line.
    const ViewPoint middle{c.rect.midX(), c.rect.midY()};
    content().handlePointer({.kind = PointerEvent::Kind::pressed, .location = middle});
    content().handlePointer({.kind = PointerEvent::Kind::released, .location = middle});
  }
  // Scene items are a variant; get_if gives null for the ones that are not symbols, so texts and
  // rectangles drop out of the count.
  int symbolsNamed(std::string_view name) {
    return static_cast<int>(std::count_if(scene().items.begin(), scene().items.end(), [&](auto& i) {
      const auto* symbol = std::get_if<SceneSymbol>(&i);
      return symbol && symbol->name == name;
    }));
  }
  // The log's lines so far.
  Strings logLines() {
    // The order matters: flush the logger, let the simulated queue run empty, then ask for the
    // lines, so that entries written just before the call are included.
    services.debugLogger().flush();
    p.dispatch.runUntilIdle();
    return services.debugLogger().logs().get();
  }
  // Plays the companion's part. The file is written before the notification is posted, so whoever
  // reacts to it finds the new list, and the queue is then run so the reaction is finished on
  // return. The text goes to the file as given, so it has to be the JSON the reader expects.
  void setEdgeShelf(std::string_view json) {
    p.home.write(SettingsManager::kEdgeShelfManagedAppsFile, json);
    p.distributed.post(std::string(SettingsManager::kEdgeShelfManagedAppsDidChange));
    p.dispatch.runUntilIdle();
  }
};

// Texts that must be present on a tab, in each language. Their order is not checked and further
// texts on the tab do not fail the test.
struct TabTexts {
  SettingsTab tab;
  Strings zh;
  Strings en;
};

// Every text of every tab, with the states that show them all: the Accessibility permission
// missing, the status item hidden (its note), the whole preview tab, both lists filled.
TEST(SettingsWindow, EveryTabShowsEveryTextInBothLanguages) {
  // The rows of the tab list in their order on screen. Unlike the texts of the cases below, these
  // are compared by position, from the first text of the scene on.
  const Strings tabListZh = {"权限设置", "常规设置", "小窗预览", "黑名单", "关于"};
  const Strings tabListEn = {"Permissions", "General", "Preview", "Blacklist", "About"};
  const TabTexts cases[] = {
      {SettingsTab::permissions,
       {"权限设置", "辅助功能", "用于监听 Dock 图标点击和鼠标悬停事件。", "授权", "屏幕录制",
        "用于获取窗口的实时预览图。", "已开启", "临时存储", "缓存预览图到磁盘。", "更改"},
       {"Permissions", "Accessibility", "Monitor Dock icon clicks and hover events.", "Grant",
        "Screen Recording", "Capture window previews.", "On", "Temp Storage",
        "Cache previews to disk.", "Change"}},
      {SettingsTab::general,
       {"常规设置", "开机自动启动", "在菜单栏显示图标",
        "隐藏菜单栏图标后，您需要在访达(Finder)中再次运行该软件来打开此设置面板。",
        "语言 / Language", "简体中文"},
       {"General", "Launch at Login", "Show Icon in Menu Bar",
        "Run from Finder to open settings if menu item is hidden.", "Language", "English"}},
      {SettingsTab::smallWindowPreview,
       {"小窗预览", "启用小窗预览", "子窗口独立收起/展开", "点击预览窗口以操作特定子窗口。",
        "原位预览", "在窗口原本消失的位置显示大图预览。", "实时缩略图",
        "预览栏打开时，缩略图随窗口实时更新。",
        "对于“访达”和其他开启了多窗口的软件，Brellow会改用“最小化窗口”的方式来实现窗口消失和展"
        "现。你可能会看到预览图的背面有一个短暂的“神奇效果/缩放效果”动画。"},
       {"Small Window Preview", "Enable Small Window Preview", "Independent Sub-window Control",
        "Click sub-windows to manage specifically.", "Original Preview",
        "Show large preview at original window location.", "Live thumbnails",
        "Thumbnails update while the preview bar is open.",
        "For \"Finder\" and other apps with multiple windows, Brellow will use the \"Minimize "
        "Window\" method for transitions. You might see a brief \"Genie/Scale effect\" "
        "animation behind the preview."}},
      {SettingsTab::blacklist,
       {"黑名单",
        "对于某些特殊软件（例如可以贴边隐藏的软件，或者会拦截、修改系统点击行为的软件），请加入黑"
        "名单，以避免该软件的点击行为失效。",
        "排除的应用", "Safari", "com.apple.Safari", "EdgeShelf 联动排除",
        "以下应用正在由 EdgeShelf 管理贴边控制，已自动排除。此列表由 EdgeShelf "
        "实时同步，无需手动操作。",
        "由 EdgeShelf 管理", "com.example.Shelved"},
       {"Blacklist",
        "For specialized software (like apps that snap to screen edges or those that "
        "intercept/modify system click behavior), please add them to the blacklist to prevent "
        "their click handling from failing.",
        "Excluded Applications", "Safari", "com.apple.Safari", "EdgeShelf Linked Exclusions",
        "The following apps are managed by EdgeShelf for edge-snapping control and are "
        "automatically excluded. This list is synced in real-time by EdgeShelf.",
        "Managed by EdgeShelf", "com.example.Shelved"}},
      {SettingsTab::about,
       {"关于", "Brellow", "v1.0.0", "在 macOS 上实现类似 Windows 系统的单击隐藏和显示窗口",
        "访问网站", "检查更新"},
       {"About", "Brellow", "v1.0.0",
        "Single-click to hide and show windows on macOS, just like Windows.", "Visit Website",
        "Check for Updates"}},
  };
  for (const AppLanguage language : allLanguages) {
    // A new world for each language, so nothing carries over. The permission is taken away before
    // the services exist. With Accessibility missing and screen recording granted, one tab shows
    // both the "Grant" and the "On" wording.
    SettingsWorld world([](TestPlatform& p) { p.control.setAccessibilityTrusted(false); });
    world.services.accessibilityManager().start();
    world.settings.setLanguage(language);
    // Hiding the icon brings up the note on the general tab; the next two lines fill the two
    // sections of the blacklist tab, whose row texts are expected too.
    world.settings.setShowInMenuBar(false);
    world.settings.setBlacklistedBundleIDs({"com.apple.Safari"});
    world.setEdgeShelf(R"(["com.example.Shelved"])");
    const bool zh = language == AppLanguage::simplifiedChinese;
    for (const TabTexts& c : cases) {
      world.select(c.tab);
      const Strings& tabList = zh ? tabListZh : tabListEn;
      // A copy, so the comparison does not depend on the scene staying as it is.
      const Strings shown = world.scene().texts;
      EXPECT_TRUE(std::equal(tabList.begin(), tabList.end(), shown.begin()))
          << rawValue(c.tab) << " " << rawValue(language);
      for (const std::string& text : zh ? c.zh : c.en)
        EXPECT_TRUE(world.shows(text)) << rawValue(c.tab) << ": " << text;
    }
    world.select(SettingsTab::blacklist);
    // The add button's wording is a tooltip and not one of the scene's texts, so it is checked on
    // the control.
    const SettingsControl* add = world.ofKind(SettingsAction::Kind::addToBlacklist);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->tooltip, zh ? "添加黑名单软件" : "Add Blacklisted App");
  }
}

TEST(SettingsWindow, ThePreviewTabIsShorterInTheEnglishListThanInItsHeader) {
  struct Case {
    AppLanguage language;
    std::string listTitle, headerTitle;
  };
  for (const Case& c : {Case{AppLanguage::english, "Preview", "Small Window Preview"},
                        Case{AppLanguage::simplifiedChinese, "小窗预览", "小窗预览"}}) {
    SettingsWorld world;
    world.settings.setLanguage(c.language);
    world.select(SettingsTab::smallWindowPreview);
    // Found by its action and not by its label, since the label is what is being tested.
    const SettingsControl* row = world.control([](const SettingsControl& control) {
      return control.action == SettingsAction::selecting(SettingsTab::smallWindowPreview);
    });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->label, c.listTitle);
    // The list puts one text per tab at the front of the scene, so with five tabs the header is
    // the text at index 5.
    EXPECT_EQ(world.scene().texts.at(allSettingsTabs.size()), c.headerTitle);  // after the list
  }
}

// The fills drawn exactly over a control's rectangle.
std::vector<Paint> fillsOver(const SettingsScene& scene, const ViewRect& rect) {
  // Rectangles must match exactly, so a larger background behind the control is left out. The
  // fills keep the order of the scene's items, and a control with no fill of its own gives an
  // empty vector.
  std::vector<Paint> fills;
  for (const SceneItem& item : scene.items) {
    const auto* r = std::get_if<SceneRect>(&item);
    if (r && r->rect == rect) fills.push_back(r->fill);
  }
  return fills;
}

TEST(SettingsWindow, TheSelectedRowIsAccentUnderThePointerAndAHoveredRowIsTinted) {
  SettingsWorld world;
  // Returns a copy, so a row's rectangle can still be used after the scene has changed. The rows
  // are looked up again for each check all the same.
  auto row = [&](SettingsTab tab) {
    return *world.control(
        [tab](const SettingsControl& c) { return c.action == SettingsAction::selecting(tab); });
  };
  const SettingsControl general = row(SettingsTab::general);
  // The pointer rests on General while another tab is selected, so the row gets the faint tint and
  // nothing else.
  world.content().handlePointer({.location = {general.rect.midX(), general.rect.midY()}});
  EXPECT_EQ(fillsOver(world.scene(), row(SettingsTab::general).rect),
            (std::vector<Paint>{{ColourRole::primary, 0.05}}));
  world.click(general);
  EXPECT_EQ(world.content().viewState().selectedTab, SettingsTab::general);
  // The pointer is still over the row after the click, yet there is one fill: the accent replaces
  // the hover tint and is not laid on top of it.
  EXPECT_EQ(fillsOver(world.scene(), row(SettingsTab::general).rect),
            (std::vector<Paint>{{ColourRole::accent}}));
  // Permissions is the tab the window opens on; once General is selected, its row must have lost
  // the fill.
  EXPECT_TRUE(fillsOver(world.scene(), row(SettingsTab::permissions).rect).empty());
}

// The first line holds the settings put in, the second what must be seen. In the cases below, the
// note shows when the icon is hidden, the second box follows hoverPreview, and the tip needs both
// hoverPreview and original. The original-preview switch is enabled when independent is on as well
// as hoverPreview.
struct RowsCase {
  bool showInMenuBar, hoverPreview, independent, original;
  bool note, secondBox, originalEnabled, tip;
};

TEST(SettingsWindow, RowsShowAndDimByTheSettingsTheyDependOn) {
  const std::string note = "Run from Finder to open settings if menu item is hidden.";
  const std::string tipStart = "For \"Finder\"";
  // The third case has independent off and original on: the switch is dimmed but still on, and the
  // tip stays. The fourth turns the preview off, which removes the box and the tip although the
  // other two settings are on.
  const RowsCase cases[] = {
      {true, true, true, true, false, true, true, true},
      {false, true, true, false, true, true, true, false},
      {true, true, false, true, false, true, false, true},
      {true, false, true, true, false, false, false, false},
  };
  for (const RowsCase& c : cases) {
    SettingsWorld world;
    world.settings.setShowInMenuBar(c.showInMenuBar);
    world.settings.setHoverPreviewEnabled(c.hoverPreview);
    world.settings.setEnableIndependentWindowControl(c.independent);
    world.settings.setEnableOriginalPreview(c.original);
    world.select(SettingsTab::general);
    EXPECT_EQ(world.shows(note), c.note);
    world.select(SettingsTab::smallWindowPreview);
    EXPECT_EQ(world.shows("Independent Sub-window Control"), c.secondBox);
    // The tip is a long paragraph, so it is recognised by its first words.
    const bool tip = std::any_of(world.scene().texts.begin(), world.scene().texts.end(),
                                 [&](const std::string& t) { return t.starts_with(tipStart); });
    EXPECT_EQ(tip, c.tip);
    // Live thumbnails depend on the preview alone.
    const SettingsControl* live = world.toggle(SettingsToggle::liveThumbnailsEnabled);
    EXPECT_EQ(live != nullptr, c.secondBox);
    if (live) {
      EXPECT_TRUE(live->isEnabled);
    }
    const SettingsControl* original = world.toggle(SettingsToggle::enableOriginalPreview);
    EXPECT_EQ(original != nullptr, c.secondBox);
    // Without the second box there is no switch to look at, so originalEnabled is not compared in
    // the fourth case.
    if (!original) continue;
    EXPECT_EQ(original->isEnabled, c.originalEnabled);
    // A dimmed switch goes on showing the stored value; it does not turn to off.
    EXPECT_EQ(original->isOn, c.original);
    // A dimmed row is drawn at half opacity: its title too.
    const auto title = std::find_if(world.scene().items.begin(), world.scene().items.end(),
                                    [](const SceneItem& i) {
                                      // Opacity belongs to the drawn item and not to the plain
                                      // list of texts, so the title is searched for among the
                                      // scene's items.
                                      const auto* t = std::get_if<SceneText>(&i);
                                      return t && t->text == "Original Preview";
                                    });
    ASSERT_NE(title, world.scene().items.end());
    EXPECT_EQ(std::get<SceneText>(*title).paint.opacity, c.originalEnabled ? 1.0 : 0.5);
  }
}

// Tried both ways, by pointer and by calling perform directly, so the refusal must hold in the
// action itself and not just in the hit test. The setting starts as true and has to be true after
// both attempts.
TEST(SettingsWindow, ADimmedSwitchKeepsItsStoredValueWhenClicked) {
  SettingsWorld world;
  world.settings.setEnableIndependentWindowControl(false);
  world.select(SettingsTab::smallWindowPreview);
  world.click(*world.toggle(SettingsToggle::enableOriginalPreview));
  world.content().perform(SettingsAction::flipping(SettingsToggle::enableOriginalPreview));
  EXPECT_TRUE(world.settings.enableOriginalPreview.get());
  // Enabled again, the same click flips it.
  world.click(*world.toggle(SettingsToggle::enableIndependentWindowControl));
  // Looked up again, as the click before has changed this switch from dimmed to enabled.
  world.click(*world.toggle(SettingsToggle::enableOriginalPreview));
  EXPECT_FALSE(world.settings.enableOriginalPreview.get());
  // The stored default is read as well, so the change must have reached the defaults and not just
  // the setting in memory.
  EXPECT_EQ(world.p.defaults.object("enableOriginalPreview"), DefaultsValue(false));
}

TEST(SettingsWindow, SwitchesAssignTheirSettingsAtOnceAndThePreviewStartsAndStops) {
  SettingsWorld world;
  // Marks the preview as running beforehand, so switching it off is a real stop that is recorded
  // in `calls`.
  world.preview.started = true;
  struct Step {
    SettingsTab tab;
    SettingsToggle toggle;
    std::function<bool()> value;
  };
  // The preview switch has to come last: turning it off removes the box with the
  // independent-control and live-thumbnail switches, and a later lookup of those would give null.
  const Step steps[] = {
      {SettingsTab::general, SettingsToggle::launchAtLogin,
       [&] { return world.settings.launchAtLogin.get(); }},
      {SettingsTab::general, SettingsToggle::showInMenuBar,
       [&] { return world.settings.showInMenuBar.get(); }},
      {SettingsTab::smallWindowPreview, SettingsToggle::enableIndependentWindowControl,
       [&] { return world.settings.enableIndependentWindowControl.get(); }},
      {SettingsTab::smallWindowPreview, SettingsToggle::liveThumbnailsEnabled,
       [&] { return world.settings.liveThumbnailsEnabled.get(); }},
      {SettingsTab::smallWindowPreview, SettingsToggle::hoverPreviewEnabled,
       [&] { return world.settings.hoverPreviewEnabled.get(); }},
  };
  for (const Step& s : steps) {
    world.select(s.tab);
    // Read first, so a step checks that the value is flipped without assuming which way it
    // started.
    const bool before = s.value();
    world.click(*world.toggle(s.toggle));
    EXPECT_EQ(s.value(), !before) << rawValue(s.toggle);
    // A new lookup, so this is the switch as drawn after the click and not the one that was
    // clicked.
    EXPECT_EQ(world.toggle(s.toggle)->isOn, !before) << rawValue(s.toggle);
  }
  // The effects outside the settings: the login item is registered, the menu-bar item is hidden,
  // and the thumbnail choice is stored.
  EXPECT_TRUE(world.p.loginItems.isRegistered());
  EXPECT_FALSE(world.item().visible);
  EXPECT_EQ(world.p.defaults.object("liveThumbnailsEnabled"), DefaultsValue(false));
  // The preview stopped at once, and starts again with the switch.
  EXPECT_EQ(world.preview.calls, (Strings{"stop"}));
  // The preview tab is still selected from the last step, so the switch can be clicked without
  // selecting it again.
  world.click(*world.toggle(SettingsToggle::hoverPreviewEnabled));
  EXPECT_EQ(world.preview.calls, (Strings{"stop", "start"}));
}

TEST(SettingsWindow, ThePickerOffersEnglishFirstAndSwitchesWindowAndMenuAtOnce) {
  SettingsWorld world;
  world.select(SettingsTab::general);
  // The languages are controls of their own that exist while the menu is open, so it has to be
  // opened before they can be listed or clicked.
  world.click(*world.ofKind(SettingsAction::Kind::openLanguageMenu));
  Strings offered;
  for (const SettingsControl& c : world.scene().controls)
    if (c.action.kind == SettingsAction::Kind::chooseLanguage) offered.push_back(c.label);
  // Each language is offered under its own name, whatever language the window is in.
  EXPECT_EQ(offered, (Strings{"English", "简体中文"}));
  world.click(*world.control([](const SettingsControl& c) {
    return c.action == SettingsAction::choosing(AppLanguage::simplifiedChinese);
  }));
  EXPECT_EQ(world.settings.language.get(), AppLanguage::simplifiedChinese);
  EXPECT_TRUE(world.shows("常规设置"));
  EXPECT_FALSE(world.ofKind(SettingsAction::Kind::chooseLanguage));  // the menu closed
  // The menu-bar item's menu is checked too: the choice has to reach it without the window being
  // closed.
  EXPECT_EQ(world.controller->contextMenu()->items.front().title, "偏好设置");
}

TEST(SettingsWindow, TheAccessibilityCardFollowsTheMonitorWithoutReopening) {
  SettingsWorld world([](TestPlatform& p) { p.control.setAccessibilityTrusted(false); });
  world.services.accessibilityManager().start();
  // No tab is selected first: the window opens on the permissions tab.
  EXPECT_EQ(world.symbolsNamed("exclamationmark.triangle.fill"), 1);
  world.click(*world.control([](const SettingsControl& c) {
    return c.action.kind == SettingsAction::Kind::grantAccessibility;
  }));
  // The click is expected to raise the system prompt once. The permission itself is given by hand
  // on the next line.
  EXPECT_EQ(world.p.control.accessibilityPromptCount(), 1);

  world.p.control.setAccessibilityTrusted(true);
  // Nothing is clicked or reopened from here on; moving the simulated clock forward one second is
  // what lets the monitor notice the change.
  world.p.dispatch.advance(1.0);  // the monitor's poll
  EXPECT_EQ(world.symbolsNamed("exclamationmark.triangle.fill"), 0);
  EXPECT_EQ(world.symbolsNamed("checkmark.circle.fill"), 3);
  EXPECT_FALSE(world.ofKind(SettingsAction::Kind::grantAccessibility));
}

TEST(SettingsWindow, ScreenRecordingIsReadWhenTheTabIsDrawnAndGrantAsksForIt) {
  SimSessionConfig session = testing::defaultSessionConfig();
  session.screenRecordingGranted = false;
  // Built from the plain menu-bar world because SettingsWorld always takes the default session,
  // and here screen recording must be missing from the start. The controller is declared after the
  // world, so it is destroyed first.
  MenuBarWorld world(session);
  auto controller = world.makeController();
  controller->showSettingsWindow();
  SettingsWindowContent& content = *controller->settingsContent();
  // Reads the controls anew on every call, so it answers for the scene as it is at that moment.
  auto grant = [&] {
    for (const SettingsControl& c : content.scene().controls)
      if (c.action.kind == SettingsAction::Kind::grantScreenRecording) return true;
    return false;
  };
  EXPECT_TRUE(grant());
  content.perform(SettingsAction::of(SettingsAction::Kind::grantScreenRecording));
  EXPECT_EQ(world.p.control.screenRecordingRequestCount(), 1);
  world.p.control.setScreenRecordingGranted(true);
  // Whether a grant is seen at once depends on the simulated macOS, so the test takes either path.
  // In both, a pointer event makes the content draw again and read the permission, since the grant
  // is not announced to the window.
  if (world.p.control.macBehaviour().screenRecordingNeedsRelaunch) {
    // The application sees the grant only once it is opened again: the button stays.
    content.handlePointer({.kind = PointerEvent::Kind::entered, .location = {300, 300}});
    EXPECT_TRUE(grant());
    world.p.control.relaunchSelf();
  }
  content.handlePointer({.kind = PointerEvent::Kind::entered, .location = {300, 300}});
  EXPECT_FALSE(grant());
}

TEST(SettingsWindow, TheApplicationChooserAddsEachNewApplicationOnceInItsOwnAssignment) {
  SettingsWorld world;
  world.settings.setBlacklistedBundleIDs({"com.apple.Preview"});
  // The setup line above is an assignment too; from here the count covers the chooser alone.
  world.blacklistChanges = 0;
  world.select(SettingsTab::blacklist);
  world.p.desktop.dialogs.queueOpenPanelAnswer({
      "/Applications/Safari.app",
      "/Applications/Safari.app",                      // twice in one choice
      "/Applications/Notes.app/Contents/MacOS/Notes",  // a bare executable
      "/Applications/Stickies.app",
      "/Applications/Preview.app",  // already there
      "/Applications/TextEdit.app",
  });
  world.click(*world.ofKind(SettingsAction::Kind::addToBlacklist));
  // Of the six chosen paths three are added, behind the entry that was already there and in the
  // order chosen. The second Safari, the bare executable and Preview add nothing.
  EXPECT_EQ(world.settings.blacklistedBundleIDs.get(),
            (Strings{"com.apple.Preview", "com.apple.Safari", "com.apple.Stickies",
                     "com.apple.TextEdit"}));
  // One notification per added application, 3 in all, and none for the paths that were passed
  // over.
  EXPECT_EQ(world.blacklistChanges, 3);
  const OpenPanelRequest request = world.p.desktop.dialogs.openPanels().back();
  EXPECT_EQ(request.message, "Select applications to blacklist");
  EXPECT_TRUE(request.canChooseFiles);
  EXPECT_FALSE(request.canChooseDirectories);
  EXPECT_TRUE(request.allowsMultipleSelection);
  EXPECT_EQ(request.directory, "/Applications");
  EXPECT_EQ(request.allowedContentTypes,
            (Strings{"com.apple.application", "public.unix-executable"}));

  // Cancelled: nothing changes.
  world.click(*world.ofKind(SettingsAction::Kind::addToBlacklist));
  // The one queued answer was used up by the first click, so the second panel ends without a
  // choice.
  EXPECT_EQ(world.blacklistChanges, 3);
}

TEST(SettingsWindow, RemovingTakesEveryEqualEntryInOneAssignmentAndWorksForGoneApplications) {
  SettingsWorld world;
  // The setter keeps duplicates, so the same identifier gives two rows, which the removal below
  // has to deal with.
  world.settings.setBlacklistedBundleIDs({"com.gone.App", "com.apple.Safari", "com.gone.App"});
  world.blacklistChanges = 0;
  world.select(SettingsTab::blacklist);
  // An application no longer installed: its identifier as its name and the placeholder icon.
  EXPECT_EQ(world.symbolsNamed("app.dashed"), 2);
  const auto names = std::count(world.scene().texts.begin(), world.scene().texts.end(),
                                std::string("com.gone.App"));
  // Two rows with two texts each, 2 x 2 = 4, as the identifier also stands in for the missing
  // name.
  EXPECT_EQ(names, 4);  // name and identifier of both rows
  // Both rows carry the same action, as it names the identifier and not the row. Clicking either
  // one takes out both entries, and listeners hear of a single change.
  world.click(*world.control([](const SettingsControl& c) {
    return c.action == SettingsAction::removing("com.gone.App");
  }));
  EXPECT_EQ(world.settings.blacklistedBundleIDs.get(), (Strings{"com.apple.Safari"}));
  EXPECT_EQ(world.blacklistChanges, 1);
}

TEST(SettingsWindow, TheEdgeShelfSectionFollowsTheCompanionsList) {
  SettingsWorld world;
  world.settings.setBlacklistedBundleIDs({"com.apple.Safari"});
  // The same application in both lists: the user's own entry must not be merged with the
  // companion's.
  world.setEdgeShelf(R"(["com.apple.Safari"])");
  world.select(SettingsTab::blacklist);
  // In both sections; only the user's entry can be removed.
  EXPECT_EQ(std::count(world.scene().texts.begin(), world.scene().texts.end(),
                       std::string("com.apple.Safari")),
            2);
  // Adds up true as 1, so this is the number of remove buttons. Two rows with one button means the
  // companion's row has none.
  int removable = 0;
  for (const SettingsControl& c : world.scene().controls)
    removable += c.action.kind == SettingsAction::Kind::removeFromBlacklist;
  EXPECT_EQ(removable, 1);
  // A missing file counts as an empty list. The notification is still needed for the change to be
  // picked up, and with nothing in the list the section's heading goes as well.
  std::filesystem::remove(world.p.home / SettingsManager::kEdgeShelfManagedAppsFile);
  world.p.distributed.post(std::string(SettingsManager::kEdgeShelfManagedAppsDidChange));
  world.p.dispatch.runUntilIdle();
  EXPECT_FALSE(world.shows("EdgeShelf Linked Exclusions"));
}

TEST(SettingsWindow, AThousandsLongBlacklistBuildsOnlyTheRowsInViewAndScrollsToItsEnd) {
  Strings many;
  for (int i = 0; i < 5000; ++i) many.push_back("com.example.app" + std::to_string(i));
  SettingsWorld world;
  world.settings.setBlacklistedBundleIDs(many);
  world.select(SettingsTab::blacklist);
  const SettingsScene& first = world.scene();
  // The limit covers every text of the scene, the tab list and headings included. Building all
  // 5000 rows with a name and an identifier each would give about 10000.
  EXPECT_LT(first.texts.size(), 100u);
  EXPECT_TRUE(world.shows("com.example.app0"));
  EXPECT_FALSE(world.shows("com.example.app4999"));

  // Copied before scrolling, because `first` refers to the scene that is about to change.
  const ViewRect viewport = first.contentViewport;
  const ViewPoint inside{viewport.midX(), viewport.midY()};
  // A negative delta moves towards the end. The amount is far more than the list is long, so the
  // offset must stop exactly at the maximum.
  world.content().handlePointer(
      {.kind = PointerEvent::Kind::scrolled, .location = inside, .scrollDeltaY = -1e9});
  EXPECT_EQ(world.content().viewState().scrollOffset, world.scene().maxScrollOffset);
  EXPECT_TRUE(world.shows("com.example.app4999"));
  // Clicking the last row after scrolling shows that controls are placed where they are drawn,
  // with the offset taken into account.
  world.click(*world.control([](const SettingsControl& c) {
    return c.action == SettingsAction::removing("com.example.app4999");
  }));
  EXPECT_EQ(world.settings.blacklistedBundleIDs.get().size(), 4999u);
  // Entries run from app0 to app4999, so removing the last leaves 4999 entries ending in app4998.
  EXPECT_EQ(world.settings.blacklistedBundleIDs.get().back(), "com.example.app4998");
  // A shorter list: the offset stays within it.
  world.settings.setBlacklistedBundleIDs({"com.apple.Safari"});
  // One row fits in the view, so there is nothing to scroll, and the large offset from before must
  // come back to 0.
  EXPECT_EQ(world.scene().maxScrollOffset, 0);
  EXPECT_EQ(world.content().viewState().scrollOffset, 0);
}

TEST(SettingsWindow, AStoredBlacklistOfAnotherTypeIsSaidInTheWindowAndKeptInTheLog) {
  // The wrong values are stored before the world is built, so the settings meet them on their
  // first read: a list with a number in it, an object where a bool belongs, and a number as the
  // language.
  SettingsWorld world([](TestPlatform& p) {
    p.defaults.set("blacklistedBundleIDs", DefaultsValue::array({"com.apple.Safari", 3}));
    p.defaults.set("showInMenuBar", DefaultsValue::object());
    p.defaults.set("appLanguage", DefaultsValue(7));
  });
  world.select(SettingsTab::blacklist);
  EXPECT_TRUE(world.shows(
      "The saved blacklist is not a list of application identifiers and could not be read; its "
      "stored contents are in the log."));
  const Strings logs = world.logLines();
  // The log must hold the stored value in full, the valid identifier as well as the 3, so the
  // user's entries are not lost when the next change overwrites them.
  const auto line = std::find_if(logs.begin(), logs.end(), [](const std::string& l) {
    return l.find("[\"com.apple.Safari\",3]") != std::string::npos;
  });
  EXPECT_NE(line, logs.end());
  // The user's next change writes a good list; the note goes.
  world.p.desktop.dialogs.queueOpenPanelAnswer({"/Applications/Safari.app"});
  world.click(*world.ofKind(SettingsAction::Kind::addToBlacklist));
  EXPECT_EQ(world.settings.blacklistedBundleIDs.get(), (Strings{"com.apple.Safari"}));
  EXPECT_FALSE(world.shows(
      "The saved blacklist is not a list of application identifiers and could not be read; its "
      "stored contents are in the log."));
}

TEST(SettingsWindow, TheCacheFolderCardSaysWhatIsWrongAndTheLogSaysWhichFolder) {
  SettingsWorld world;
  CacheManager& cache = world.services.cacheManager();
  const std::filesystem::path chosen = world.p.home / "Thumbs";
  // Created first, since the chooser is to answer with a folder that exists.
  std::filesystem::create_directories(chosen);
  world.p.desktop.dialogs.queueOpenPanelAnswer({chosen.string()});
  world.click(*world.ofKind(SettingsAction::Kind::changeCacheFolder));
  EXPECT_EQ(cache.getCacheURL(), chosen);
  EXPECT_TRUE(world.shows(chosen.string()));
  EXPECT_EQ(world.p.desktop.dialogs.openPanels().back().message,
            "Select a folder for thumbnail cache");

  // The folder vanished: made again when the card is read.
  std::filesystem::remove_all(chosen);
  // Deleting a folder on disk sends the window nothing, so the card has to be told to read again.
  // That reading makes the folder, which is why no warning appears.
  world.content().refresh();
  EXPECT_FALSE(world.shows("This folder cannot be written to; previews are not cached."));
  EXPECT_TRUE(std::filesystem::is_directory(chosen));

  // A folder that cannot be written to: said on the card and in the log; the choice is kept.
  const std::filesystem::path readOnly = world.p.home / "ReadOnly";
  std::filesystem::create_directories(readOnly);
  // These permissions replace the old ones, so the folder can be read and entered but not written
  // to.
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  world.p.desktop.dialogs.queueOpenPanelAnswer({readOnly.string()});
  world.click(*world.ofKind(SettingsAction::Kind::changeCacheFolder));
  EXPECT_EQ(cache.getCacheURL(), readOnly);
  EXPECT_TRUE(world.shows("This folder cannot be written to; previews are not cached."));
  const Strings logs = world.logLines();
  // The card says what is wrong without saying where, so the log line must have the message and
  // the path together.
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& l) {
    return l.find("cannot be written to: " + readOnly.string()) != std::string::npos;
  }));
  // Cancelling the chooser changes nothing.
  world.click(*world.ofKind(SettingsAction::Kind::changeCacheFolder));
  EXPECT_EQ(cache.getCacheURL(), readOnly);
}

TEST(SettingsWindow, AClickIsAPressAndAReleaseOnTheSameControlAndTheBackgroundDragsTheWindow) {
  SettingsWorld world;
  world.select(SettingsTab::general);
  // Copies, so both rectangles stay usable whatever the events do to the scene.
  const SettingsControl launch = *world.toggle(SettingsToggle::launchAtLogin);
  const SettingsControl menu = *world.toggle(SettingsToggle::showInMenuBar);
  world.content().handlePointer(
      {.kind = PointerEvent::Kind::pressed, .location = {launch.rect.midX(), launch.rect.midY()}});
  world.content().handlePointer(
      {.kind = PointerEvent::Kind::released, .location = {menu.rect.midX(), menu.rect.midY()}});
  // Pressed on one switch and released on the other: neither may flip, so both still have their
  // starting values.
  EXPECT_FALSE(world.settings.launchAtLogin.get());
  EXPECT_TRUE(world.settings.showInMenuBar.get());

  FloatingWindow& window = *world.controller->settingsWindow();
  const ScreenRect before = window.frame();
  // The point lies on the background, away from the controls, so the press starts a drag and not a
  // click.
  world.content().handlePointer({.kind = PointerEvent::Kind::pressed, .location = {400, 470}});
  world.content().handlePointer({.kind = PointerEvent::Kind::moved, .location = {430, 450}});
  world.content().handlePointer({.kind = PointerEvent::Kind::released, .location = {430, 450}});
  // The pointer goes 30 to the right and from 470 to 450, which is 20 up. View coordinates grow
  // downwards and screen coordinates upwards, so the window's y rises by 20.
  EXPECT_EQ(window.frame().origin, (ScreenPoint{before.minX() + 30, before.minY() + 20}));
}

TEST(SettingsWindow, TheAboutLinksOpenTheWebPageAndCheckForUpdates) {
  SettingsWorld world;
  world.select(SettingsTab::about);
  world.click(*world.ofKind(SettingsAction::Kind::visitWebsite));
  // Compared with the whole list of opened addresses, so the page must be opened once and nothing
  // else with it.
  EXPECT_EQ(world.driver.openedURLs(), (Strings{MenuBarController::defaultProductWebPage()}));
  EXPECT_TRUE(MenuBarController::defaultProductWebPage().ends_with("/brellow/"));
  world.click(*world.ofKind(SettingsAction::Kind::checkForUpdates));
  // The check reports its result through the queue, so the alert is there only after the queue has
  // run.
  world.p.dispatch.runUntilIdle();
  // No network here: the manual check says so.
  ASSERT_FALSE(world.p.desktop.dialogs.alerts().empty());
  EXPECT_EQ(world.p.desktop.dialogs.alerts().back().title, "Update Check Failed");
}

}  // namespace
}  // namespace brellow
