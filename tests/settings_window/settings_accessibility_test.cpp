// What a screen reader reads of the settings window, tab by tab in both languages, and what
// pressing its elements by id does: the same as a click on the control, also out of view.
#include <gtest/gtest.h>

#include "menubar/menu_bar_world.h"
#include "settings_window/settings_window_content.h"
#include "support/accessible_elements.h"

namespace brellow {
namespace {

using testing::expectUniqueIds;
using testing::MenuBarWorld;
using testing::TestPlatform;
using Role = AccessibleRole;

// The settings window shown with every kind of row: the Accessibility permission missing, the
// status item hidden (its note), independent control off (the large preview dimmed), both
// lists filled, a gone application among them.
struct AccessibleSettings : MenuBarWorld {
  // The platform is prepared in the callback passed to the base, the settings in the body. The
  // companion file belongs in the callback because the store, a member of the base, reads it when
  // it starts.
  explicit AccessibleSettings(AppLanguage language)
      : MenuBarWorld(testing::defaultSessionConfig(), [](TestPlatform& p) {
          p.control.setAccessibilityTrusted(false);
          p.home.write(SettingsManager::kEdgeShelfManagedAppsFile, R"(["com.apple.Notes"])");
        }) {
    settings.setLanguage(language);
    settings.setShowInMenuBar(false);
    settings.setEnableIndependentWindowControl(false);
    settings.setBlacklistedBundleIDs({"com.apple.Safari", "com.gone.App"});
    controller->showSettingsWindow();
  }
  // Initialised after the base and before the constructor body, so the controller already exists
  // while the body assigns the settings and can show the window at the end.
  std::unique_ptr<MenuBarController> controller = makeController();
  SettingsWindowContent& content() { return *controller->settingsContent(); }
  // Asked for anew at each call: an element copied earlier does not follow later changes, so tests
  // fetch the tree again after a press.
  AccessibleElement tree() { return content().accessibility(kSettingsWindowSize, 0); }
  // A copy: the tree may be a temporary.
  AccessibleElement element(const AccessibleElement& root, const std::string& id) {
    const AccessibleElement* found = findAccessible(root, id);
    // An unknown id fails the test but does not end it; the element returned instead lets the
    // caller's comparisons go on without reading through a null pointer.
    EXPECT_TRUE(found) << id << " in\n" << accessibilityOutline(root);
    return found ? *found : AccessibleElement{.id = "missing"};
  }
};

struct Read {
  std::string id;
  Role role;
  std::string zh, en;                // the name
  // Rows that leave these out expect an empty value, so an unexpected value on a title or a button
  // fails as well.
  std::string zhValue{}, enValue{};  // the value
};

struct TabCase {
  SettingsTab tab;
  std::vector<Read> elements;
};

TEST(SettingsAccessibility, EveryTabsControlsAndTextsAreReadInBothLanguages) {
  // The rows follow from the fixture: without the Accessibility permission its card reads Off and
  // offers Grant, the hidden status item brings up the staticText note, and com.gone.App is read
  // by its identifier. A repeated id gets a counter, so the second heading is heading#2.
  const TabCase cases[] = {
      {SettingsTab::permissions,
       {
           {"title", Role::heading, "权限设置", "Permissions"},
           {"card.grantAccessibility", Role::group, "辅助功能", "Accessibility", "未开启", "Off"},
           {"grantAccessibility", Role::button, "授权", "Grant"},
           {"card.grantScreenRecording", Role::group, "屏幕录制", "Screen Recording", "已开启",
            "On"},
           {"card.changeCacheFolder", Role::group, "临时存储", "Temp Storage", "已开启", "On"},
           {"changeCacheFolder", Role::button, "更改", "Change"},
       }},
      {SettingsTab::general,
       {
           {"title", Role::heading, "常规设置", "General"},
           {"toggle.launchAtLogin", Role::toggle, "开机自动启动", "Launch at Login", "关", "Off"},
           {"toggle.showInMenuBar", Role::toggle, "在菜单栏显示图标", "Show Icon in Menu Bar", "关",
            "Off"},
           {"staticText", Role::staticText,
            "隐藏菜单栏图标后，您需要在访达(Finder)中再次运行该软件来打开此设置面板。",
            "Run from Finder to open settings if menu item is hidden."},
           {"languagePicker", Role::popUpButton, "语言 / Language", "Language", "简体中文",
            "English"},
       }},
      {SettingsTab::smallWindowPreview,
       {
           {"title", Role::heading, "小窗预览", "Small Window Preview"},
           {"toggle.hoverPreviewEnabled", Role::toggle, "启用小窗预览",
            "Enable Small Window Preview", "开", "On"},
           {"toggle.enableIndependentWindowControl", Role::toggle, "子窗口独立收起/展开",
            "Independent Sub-window Control", "关", "Off"},
           {"toggle.enableOriginalPreview", Role::toggle, "原位预览", "Original Preview", "开",
            "On"},
       }},
      {SettingsTab::blacklist,
       {
           {"title", Role::heading, "黑名单", "Blacklist"},
           {"heading", Role::heading, "排除的应用", "Excluded Applications"},
           {"addToBlacklist", Role::button, "添加黑名单软件", "Add Blacklisted App"},
           {"blacklist.com.apple.Safari", Role::group, "Safari", "Safari"},
           {"remove.com.apple.Safari", Role::button, "移除 Safari", "Remove Safari"},
           {"remove.com.gone.App", Role::button, "移除 com.gone.App", "Remove com.gone.App"},
           {"heading#2", Role::heading, "EdgeShelf 联动排除", "EdgeShelf Linked Exclusions"},
           {"edgeShelf.com.apple.Notes", Role::group, "Notes", "Notes", "由 EdgeShelf 管理",
            "Managed by EdgeShelf"},
       }},
      {SettingsTab::about,
       {
           {"title", Role::heading, "关于", "About"},
           {"appName", Role::staticText, "Brellow", "Brellow"},
           {"version", Role::staticText, "版本 1.0.0", "Version 1.0.0"},
           {"visitWebsite", Role::link, "访问网站", "Visit Website"},
           {"checkForUpdates", Role::button, "检查更新", "Check for Updates"},
       }},
  };
  for (AppLanguage language : allLanguages) {
    const bool zh = language == AppLanguage::simplifiedChinese;
    // One world per language serves all tabs in turn, so later tabs are read after a switch from
    // another one and not in a fresh window.
    AccessibleSettings world(language);
    for (const TabCase& c : cases) {
      SCOPED_TRACE(std::string(rawValue(c.tab)) + " " + std::string(rawValue(language)));
      world.content().perform(SettingsAction::selecting(c.tab));
      const AccessibleElement tree = world.tree();
      expectUniqueIds(tree);
      EXPECT_EQ(tree.role, Role::window);
      EXPECT_EQ(tree.name, "Brellow");
      // Read as a person looks: the close button, the tab list (its value the tab shown),
      // the header, the content.
      ASSERT_GE(tree.children.size(), 3u);
      EXPECT_EQ(tree.children[0].id, "close");
      EXPECT_EQ(tree.children[0].name, zh ? "关闭" : "Close");
      EXPECT_EQ(tree.children[1].id, "tabs");
      EXPECT_EQ(tree.children[1].role, Role::tabList);
      EXPECT_EQ(tree.children[1].value, tabListTitle(c.tab, language));
      EXPECT_EQ(tree.children[2].id, "title");
      // The tab rows are present whichever tab is shown, and only the row of the chosen tab is
      // selected.
      for (SettingsTab tab : allSettingsTabs) {
        // Binding the returned copy to a const reference keeps it alive for this pass of the loop.
        const AccessibleElement& row = world.element(tree, "tab." + std::string(rawValue(tab)));
        EXPECT_EQ(row.role, Role::tab);
        EXPECT_EQ(row.name, tabListTitle(tab, language));
        EXPECT_EQ(row.isSelected, tab == c.tab);
        EXPECT_TRUE(row.isPressable);
      }
      for (const Read& read : c.elements) {
        const AccessibleElement e = world.element(tree, read.id);
        EXPECT_EQ(e.role, read.role) << read.id;
        EXPECT_EQ(e.name, zh ? read.zh : read.en) << read.id;
        EXPECT_EQ(e.value, zh ? read.zhValue : read.enValue) << read.id;
        if (e.role == Role::toggle) {
          // The value read out and the checked state are separate fields, so they are held against
          // each other: 开 or On must go with true, another value with false.
          EXPECT_EQ(e.isChecked, e.value == (zh ? "开" : "On")) << read.id;
        }
      }
      // Every control the window can be clicked on is read, where it is.
      for (const SettingsControl& control : world.content().scene().controls) {
        // The scene is the reference here: each control needs an element under the id derived from
        // its action, with the same enabled state and a rectangle covering the control's centre. A
        // control without an element fails even if the table above does not list it.
        const AccessibleElement e = world.element(tree, accessibleId(control.action));
        EXPECT_TRUE(e.isPressable) << e.id;
        EXPECT_EQ(e.isEnabled, control.isEnabled) << e.id;
        EXPECT_TRUE(e.rect.contains({control.rect.midX(), control.rect.midY()})) << e.id;
      }
    }
  }
}

TEST(SettingsAccessibility, ATextThatLabelsAControlIsItsNameAndNotReadTwice) {
  AccessibleSettings world(AppLanguage::english);
  world.content().perform(SettingsAction::selecting(SettingsTab::smallWindowPreview));
  const AccessibleElement tree = world.tree();
  const AccessibleElement independent =
      world.element(tree, "toggle.enableIndependentWindowControl");
  // The caption of the switch is carried as its description, which is why the walk below must not
  // meet it as a text of its own.
  EXPECT_EQ(independent.description, "Click sub-windows to manage specifically.");
  // The dimmed switch is read as such, and cannot be pressed.
  EXPECT_FALSE(world.element(tree, "toggle.enableOriginalPreview").isEnabled);
  int texts = 0;
  // A lambda has no name for itself inside its body, so walk is passed in as self to recurse. The
  // return type is written out because the body makes that call before a type could be deduced.
  const auto walk = [&texts](const AccessibleElement& e, const auto& self) -> void {
    if (e.role == Role::staticText || e.role == Role::heading) {
      ++texts;
      EXPECT_NE(e.name, "Independent Sub-window Control");
      EXPECT_NE(e.name, "Click sub-windows to manage specifically.");
    }
    for (const AccessibleElement& child : e.children) self(child, self);
  };
  walk(tree, walk);
  // The exact count also catches a label repeated in a wording that the two comparisons above do
  // not cover.
  EXPECT_EQ(texts, 2);  // the header and the tip
}

TEST(SettingsAccessibility, PressingAnElementDoesWhatAClickOnItsControlDoes) {
  AccessibleSettings world(AppLanguage::english);
  SettingsWindowContent& content = world.content();
  // The return value tells whether the press was carried out; ids that cannot be pressed give
  // false, as the checks further down show.
  EXPECT_TRUE(content.pressAccessible("tab.general"));
  EXPECT_EQ(content.viewState().selectedTab, SettingsTab::general);

  // A switch: the setting at once, and the switch reads its new state.
  EXPECT_TRUE(content.pressAccessible("toggle.launchAtLogin"));
  EXPECT_TRUE(world.settings.launchAtLogin.get());
  // The press reaches the login item service too, not only the stored switch.
  EXPECT_TRUE(world.p.loginItems.isRegistered());
  const AccessibleElement launch = world.element(world.tree(), "toggle.launchAtLogin");
  EXPECT_EQ(launch.value, "On");
  EXPECT_EQ(launch.isChecked, true);

  // The picker opens its menu, read after everything else; choosing an entry switches the
  // language, and the window is read in it at once.
  EXPECT_TRUE(content.pressAccessible("languagePicker"));
  const AccessibleElement opened = world.tree();
  EXPECT_EQ(opened.children.back().id, "languageMenu");
  EXPECT_EQ(opened.children.back().role, Role::menu);
  ASSERT_EQ(opened.children.back().children.size(), 2u);
  EXPECT_EQ(opened.children.back().children[0].name, "English");
  EXPECT_EQ(opened.children.back().children[0].isChecked, true);
  EXPECT_EQ(opened.children.back().children[1].name, "简体中文");
  EXPECT_EQ(opened.children.back().children[1].isChecked, false);
  // The id ends in the stored code of the language, not in the name shown in the menu.
  EXPECT_TRUE(content.pressAccessible("language.zh-Hans"));
  EXPECT_EQ(world.settings.language.get(), AppLanguage::simplifiedChinese);
  EXPECT_FALSE(content.viewState().languageMenuOpen);
  EXPECT_EQ(world.element(world.tree(), "close").name, "关闭");

  // Pressing something else while the menu is open closes it and does it.
  EXPECT_TRUE(content.pressAccessible("languagePicker"));
  // The fixture hid the icon, so this takes showInMenuBar from false to true; the press must not
  // be used up by closing the menu.
  EXPECT_TRUE(content.pressAccessible("toggle.showInMenuBar"));
  EXPECT_FALSE(content.viewState().languageMenuOpen);
  EXPECT_TRUE(world.settings.showInMenuBar.get());

  // What cannot be pressed: a dimmed switch (its stored value stays), a text, nothing there.
  content.perform(SettingsAction::selecting(SettingsTab::smallWindowPreview));
  // Dimmed because the fixture turned independent control off. Its own value is still the default
  // true, and a refused press must not flip it.
  EXPECT_FALSE(content.pressAccessible("toggle.enableOriginalPreview"));
  EXPECT_TRUE(world.settings.enableOriginalPreview.get());
  EXPECT_FALSE(content.pressAccessible("title"));
  // Ids are looked up in the tab being shown, so the switch that could be pressed on the general
  // tab is not found here.
  EXPECT_FALSE(content.pressAccessible("toggle.launchAtLogin"));  // on another tab
  EXPECT_FALSE(content.pressAccessible(""));

  // The close button hides the window.
  EXPECT_TRUE(content.pressAccessible("close"));
  EXPECT_FALSE(world.controller->settingsWindow()->isVisible());
}

TEST(SettingsAccessibility, TwiceListedApplicationsKeepTheirIdsApartAndOneRemoveTakesBoth) {
  AccessibleSettings world(AppLanguage::english);
  // com.gone.App comes first and last, so its second row gets the suffix #2, both on the row and
  // on its remove button.
  world.settings.setBlacklistedBundleIDs({"com.gone.App", "com.apple.Safari", "com.gone.App"});
  world.content().perform(SettingsAction::selecting(SettingsTab::blacklist));
  const AccessibleElement tree = world.tree();
  expectUniqueIds(tree);
  // The result is not needed: element() itself fails the test when the id is absent.
  world.element(tree, "blacklist.com.gone.App#2");
  // Only the id is numbered; the name read out carries no counter.
  EXPECT_EQ(world.element(tree, "remove.com.gone.App#2").name, "Remove com.gone.App");
  // Removal goes by application and not by row: of the three entries both com.gone.App ones
  // disappear and Safari is left.
  EXPECT_TRUE(world.content().pressAccessible("remove.com.gone.App#2"));
  EXPECT_EQ(world.settings.blacklistedBundleIDs.get(),
            std::vector<std::string>{"com.apple.Safari"});
}

TEST(SettingsAccessibility, WhatIsScrolledOutOfViewIsReadAsOffscreenAndCanStillBePressed) {
  std::vector<std::string> many;
  // Far more rows than fit in the window, so after scrolling to the end the first ones must lie
  // outside the viewport.
  for (int i = 0; i < 200; ++i) many.push_back("com.example.app" + std::to_string(i));
  AccessibleSettings world(AppLanguage::english);
  world.settings.setBlacklistedBundleIDs(many);
  SettingsWindowContent& content = world.content();
  content.perform(SettingsAction::selecting(SettingsTab::blacklist));
  // Checked before scrolling, so the offscreen state found later is known to come from the scroll.
  EXPECT_FALSE(world.element(world.tree(), "addToBlacklist").isOffscreen);

  const ViewRect viewport = content.scene().contentViewport;
  // The pointer is in the middle of the content area so that the scroll applies to it. The
  // distance is far larger than the content; the last row being in view afterwards shows that
  // scrolling stops at the end.
  content.handlePointer({.kind = PointerEvent::Kind::scrolled,
                         .location = {viewport.midX(), viewport.midY()},
                         .scrollDeltaY = -1e9});
  const AccessibleElement tree = world.tree();
  // The header stays pinned; the add button went up out of view, the last rows came in.
  EXPECT_FALSE(world.element(tree, "title").isOffscreen);
  // The button keeps its element when out of view, unlike the rows, and that lets it still be
  // found and pressed by id below.
  EXPECT_TRUE(world.element(tree, "addToBlacklist").isOffscreen);
  const AccessibleElement last = world.element(tree, "blacklist.com.example.app199");
  EXPECT_FALSE(last.isOffscreen);
  EXPECT_FALSE(world.element(tree, "remove.com.example.app199").isOffscreen);
  EXPECT_FALSE(findAccessible(tree, "blacklist.com.example.app0"));  // rows out of view: unbuilt

  // The answer is queued before the press, because the press opens the panel and the new entry is
  // expected as soon as the call returns.
  world.p.desktop.dialogs.queueOpenPanelAnswer({"/Applications/TextEdit.app"});
  EXPECT_TRUE(content.pressAccessible("addToBlacklist"));
  // The chosen path has become the application's bundle identifier, placed after the 200 existing
  // entries.
  EXPECT_EQ(world.settings.blacklistedBundleIDs.get().back(), "com.apple.TextEdit");
}

}  // namespace
}  // namespace brellow
