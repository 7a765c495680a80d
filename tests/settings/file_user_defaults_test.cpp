#include "platform/file_user_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_home.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPreferences = "Library/Preferences/com.brellow.app.json";

unsigned permissions(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return info.st_mode & 0777;
}

TEST(FileUserDefaults, ValuesSurviveIntoTheNextInstance) {
  testing::TempHome home;
  CapturedOutput output;
  const auto file = FileUserDefaults::standardLocation(home.path());
  EXPECT_EQ(file, home.path() / kPreferences);
  {
    FileUserDefaults defaults(file, output);
    EXPECT_FALSE(defaults.hasKey("showInMenuBar"));
    defaults.set("showInMenuBar", false);
    defaults.set("count", 3);
    defaults.set("scale", 1.5);
    defaults.set("customCachePath", "/Users/用户/缓存");
    defaults.set("blacklistedBundleIDs", std::vector<std::string>{"com.b", "com.a"});
    defaults.set("gone", true);
    defaults.removeObject("gone");
    EXPECT_EQ(permissions(file), 0600u);
  }
  FileUserDefaults reopened(file, output);
  EXPECT_FALSE(reopened.boolForKey("showInMenuBar"));
  EXPECT_TRUE(reopened.hasKey("showInMenuBar"));
  EXPECT_EQ(reopened.object("count"), DefaultsValue(3));
  EXPECT_EQ(reopened.object("scale"), DefaultsValue(1.5));
  EXPECT_EQ(reopened.stringForKey("customCachePath"), "/Users/用户/缓存");
  EXPECT_EQ(reopened.stringArrayForKey("blacklistedBundleIDs"),
            (std::vector<std::string>{"com.b", "com.a"}));
  EXPECT_FALSE(reopened.hasKey("gone"));
  EXPECT_TRUE(reopened.isPersistent());
  EXPECT_EQ(output.text(), "");
  // Only the file itself is left in the folder: no temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(FileUserDefaults, UnreadableFileIsKeptAsideAndTheDomainStartsEmpty) {
  const std::pair<const char*, std::string> cases[] = {
      {"cut short", R"({"showInMenuBar": fal)"},
      {"not an object", R"(["showInMenuBar"])"},
      {"not UTF-8", "{\"customCachePath\": \"\xC0\xAF\"}"},
      {"deeply nested", "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}"},
      {"empty", ""},
  };
  for (const auto& [what, contents] : cases) {
    SCOPED_TRACE(what);
    testing::TempHome home;
    CapturedOutput output;
    const auto file = home.write(kPreferences, contents);
    FileUserDefaults defaults(file, output);

    EXPECT_FALSE(defaults.hasKey("showInMenuBar"));
    EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt"), contents);
    ASSERT_EQ(output.lines().size(), 1u);
    EXPECT_NE(output.lines()[0].find(".corrupt"), std::string::npos) << output.lines()[0];

    defaults.set("showInMenuBar", true);
    EXPECT_EQ(FileUserDefaults(file, output).object("showInMenuBar"), DefaultsValue(true));
    EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt"), contents);
    EXPECT_EQ(output.lines().size(), 1u);
  }
}

TEST(FileUserDefaults, AnEarlierCorruptCopyIsNotOverwritten) {
  testing::TempHome home;
  CapturedOutput output;
  home.write(std::string(kPreferences) + ".corrupt", "first");
  const auto file = home.write(kPreferences, "second");
  FileUserDefaults defaults(file, output);
  EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt"), "first");
  EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt.1"), "second");
}

TEST(FileUserDefaults, FailedSavesAreReportedOnceAndValuesStayInMemory) {
  testing::TempHome home;
  CapturedOutput output;
  home.write("Library", "a file where the folder should be");
  FileUserDefaults defaults(FileUserDefaults::standardLocation(home.path()), output);
  defaults.set("showInMenuBar", false);
  defaults.set("hoverPreviewEnabled", false);
  EXPECT_EQ(defaults.object("showInMenuBar"), DefaultsValue(false));
  ASSERT_EQ(output.lines().size(), 1u);
  EXPECT_NE(output.lines()[0].find("cannot save"), std::string::npos) << output.lines()[0];
}

}  // namespace
}  // namespace brellow
