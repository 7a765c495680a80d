/*
 * Runs a file-backed settings store against real files in a temporary home and checks both what
 * lands on disk and what is reported. Most tests prepare the preferences path, open a store on it,
 * change values, then open a second store on the same path to see what was really saved. Opening
 * decides the mode: a good or missing file is used, a bad one is renamed aside, and one that can
 * be neither read nor renamed leaves the store working in memory only. Messages go to a captured
 * output whose line count is checked, so a repeated or needless warning fails a test too.
 */
#include "platform/posix/file_user_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/json_file.h"
#include "platform/posix/captured_output.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;

// Relative to the home folder. The first test ties it to standardLocation(), so the others can
// place files here directly.
constexpr std::string_view kPreferences = "Library/Preferences/com.brellow.app.json";

// Follows symbolic links and drops the file type bits. A failed stat also returns 0, from the
// zeroed struct, so the expectation inside is what tells a missing file from one with mode 0.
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
    // Checked while the instance is still alive: the file must already exist, so saving does not
    // wait for the destructor.
    EXPECT_EQ(permissions(file), 0600u);
  }
  FileUserDefaults reopened(file, output);
  // The hasKey check that follows rules out that false merely stands for a missing key.
  EXPECT_FALSE(reopened.boolForKey("showInMenuBar"));
  EXPECT_TRUE(reopened.hasKey("showInMenuBar"));
  EXPECT_EQ(reopened.object("count"), DefaultsValue(3));
  EXPECT_EQ(reopened.object("scale"), DefaultsValue(1.5));
  EXPECT_EQ(reopened.stringForKey("customCachePath"), "/Users/用户/缓存");
  EXPECT_EQ(reopened.stringArrayForKey("blacklistedBundleIDs"),
            (std::vector<std::string>{"com.b", "com.a"}));
  EXPECT_FALSE(reopened.hasKey("gone"));
  EXPECT_TRUE(reopened.isPersistent());
  // The first instance opened with no file in place, so a missing file must not produce a message.
  EXPECT_EQ(output.text(), "");
  // Only the file itself is left in the folder: no temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(FileUserDefaults, CorruptFileIsKeptAsideAndTheDomainStartsEmpty) {
  // Some cases are not JSON at all, while the array is valid JSON of the wrong shape. 1e999 is
  // beyond the range of a double, and the byte C0 never occurs in valid UTF-8. The cut-off text
  // already names showInMenuBar, so the hasKey check below also shows that nothing is salvaged
  // from a partly parsed file.
  const std::pair<const char*, std::string> cases[] = {
      {"cut short", R"({"showInMenuBar": fal)"},
      {"not an object", R"(["showInMenuBar"])"},
      {"a number out of range", R"({"scale": 1e999})"},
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
    // A fresh instance reads the file that took the bad one's place. It shares the same output, so
    // the line count of 1 below also proves that the replacement opens without a complaint.
    EXPECT_EQ(FileUserDefaults(file, output).object("showInMenuBar"), DefaultsValue(true));
    EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt"), contents);
    EXPECT_EQ(output.lines().size(), 1u);
  }
}

// Permission denied, or something in the file's place that is not a file: the settings may be
// fine and readable again later, so nothing is renamed or written.
TEST(FileUserDefaults, FileThatCannotBeReadIsLeftAloneAndChangesStayInMemory) {
  enum class Kind { noPermission, folder, namedPipe };
  for (const Kind kind : {Kind::noPermission, Kind::folder, Kind::namedPipe}) {
    SCOPED_TRACE(static_cast<int>(kind));
    testing::TempHome home;
    CapturedOutput output;
    const auto file = home / kPreferences;
    const std::string stored = R"({"showInMenuBar": false})";
    switch (kind) {
      case Kind::noPermission:
        home.write(kPreferences, stored);
        fs::permissions(file, fs::perms::none);
        break;
      case Kind::folder:
        // Creates a folder at the preferences path itself, with something in it, so it can be
        // neither opened as a file nor replaced by a plain rename.
        fs::create_directories(file / "inside");
        break;
      case Kind::namedPipe:
        testing::makeNamedPipe(file);
        break;
    }
    // Taken without opening the file or following links, for comparison after the run.
    const auto type = fs::symlink_status(file).type();

    // Mode bits do not hold back a process running as root, so the body goes through this helper.
    testing::runWithoutReadingRights([&] {
      // Opening a named pipe for reading normally blocks until a writer appears; the store must
      // not hang on one at startup.
      testing::expectNoWaitOn(file, [&] {
        FileUserDefaults defaults(file, output);
        EXPECT_FALSE(defaults.hasKey("showInMenuBar"));
        EXPECT_FALSE(defaults.isPersistent());
        defaults.set("showInMenuBar", true);
        EXPECT_EQ(defaults.object("showInMenuBar"), DefaultsValue(true));
      });
    });

    // One line for both the failed read and the later set: a change kept in memory adds no warning
    // of its own.
    ASSERT_EQ(output.lines().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(
        output.lines()[0].rfind("⚠️ [UserDefaults] " + file.string() + " cannot be read (", 0),
        0u)
        << output.lines()[0];
    EXPECT_NE(output.lines()[0].find("will not be saved"), std::string::npos) << output.lines()[0];
    // Still there, as it was, and nothing beside it.
    EXPECT_EQ(fs::symlink_status(file).type(), type);
    // The mode is compared before reading is allowed again. A file rewritten by the store would no
    // longer have mode 0, and the contents cannot be compared until the owner may read them.
    if (kind == Kind::noPermission) {
      EXPECT_EQ(permissions(file), 0u);
      fs::permissions(file, fs::perms::owner_read);
      EXPECT_EQ(home.read(kPreferences), stored);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
  }
}

TEST(FileUserDefaults, AnEarlierCorruptCopyIsNotOverwritten) {
  testing::TempHome home;
  CapturedOutput output;
  home.write(std::string(kPreferences) + ".corrupt", "first");
  const auto file = home.write(kPreferences, "second");
  // Opening alone moves the bad file; no value has to be set first.
  FileUserDefaults defaults(file, output);
  EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt"), "first");
  EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt.1"), "second");
}

// A bad file that cannot be renamed (its folder is read-only) is left as it was, byte for byte:
// defaults for this run, changes in memory only, and the next run that can rename it sets it
// aside. A name taken by a folder is no obstacle: the copy takes the next free name.
TEST(FileUserDefaults, ABadFileThatCannotBeSetAsideIsLeftAsItWas) {
  enum class Kind { readOnlyFolder, folderAtTheCorruptName };
  for (const Kind kind : {Kind::readOnlyFolder, Kind::folderAtTheCorruptName}) {
    SCOPED_TRACE(static_cast<int>(kind));
    testing::TempHome home;
    CapturedOutput output;
    const std::string bad = R"({"showInMenuBar": fal)";
    const auto file = home.write(kPreferences, bad);
    const fs::path folder = file.parent_path();
    const fs::path corrupt = file.string() + ".corrupt";
    // Renaming needs write permission on the folder, not on the file. The file can still be read
    // and found bad, but not moved.
    if (kind == Kind::readOnlyFolder)
      fs::permissions(folder, fs::perms::owner_exec | fs::perms::owner_read);
    if (kind == Kind::folderAtTheCorruptName) fs::create_directories(corrupt / "inside");

    testing::runWithoutReadingRights([&] {
      FileUserDefaults defaults(file, output);
      EXPECT_FALSE(defaults.hasKey("showInMenuBar"));
      // A taken name costs only a different suffix, so that store still saves; only the failed
      // rename turns saving off.
      EXPECT_EQ(defaults.isPersistent(), kind != Kind::readOnlyFolder);
      defaults.set("hoverPreviewEnabled", false);
      EXPECT_EQ(defaults.object("hoverPreviewEnabled"), DefaultsValue(false));
    });

    ASSERT_EQ(output.lines().size(), 1u);
    const std::string line = output.lines()[0];
    if (kind == Kind::readOnlyFolder) {
      EXPECT_EQ(line.rfind("⚠️ [UserDefaults] " + file.string() + " cannot be read (", 0), 0u)
          << line;
      EXPECT_NE(line.find(") nor set aside ("), std::string::npos) << line;
      EXPECT_NE(line.find("will not be saved"), std::string::npos) << line;
      EXPECT_EQ(home.read(kPreferences), bad);
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

      // With the folder writable again, the next instance can do the rename that the first one
      // could not.
      fs::permissions(folder, fs::perms::owner_all);
      FileUserDefaults nextRun(file, output);
      EXPECT_TRUE(nextRun.isPersistent());
      EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt"), bad);
    } else {
      EXPECT_NE(line.find("kept it as " + corrupt.string() + ".1"), std::string::npos) << line;
      EXPECT_TRUE(fs::is_directory(corrupt / "inside"));
      EXPECT_EQ(FileUserDefaults(file, output).object("hoverPreviewEnabled"), DefaultsValue(false));
      EXPECT_EQ(home.read(std::string(kPreferences) + ".corrupt.1"), bad);
    }
  }
}

// A file close to the size the reader accepts, written compactly by hand: one change must
// not make it unreadable, and a change that cannot fit is refused without touching the file.
TEST(FileUserDefaults, WhatItWritesItReadsBack) {
  testing::TempHome home;
  CapturedOutput output;
  std::vector<std::string> many;
  std::string compact = R"({"blacklistedBundleIDs":[)";
  // An entry with a six-digit number adds 24 bytes, so stopping within 64 bytes of the limit
  // leaves the finished text at least 39 bytes below it.
  while (compact.size() + 64 < kMaxJsonFileBytes) {
    many.push_back("com.example.app" + std::to_string(many.size()));
    // The new entry is already in the vector, so a size of 1 means the first one, which takes no
    // comma.
    compact += (many.size() > 1 ? ",\"" : "\"") + many.back() + "\"";
  }
  compact += "]}";
  const auto file = home.write(kPreferences, compact);
  {
    FileUserDefaults defaults(file, output);
    ASSERT_TRUE(defaults.stringArrayForKey("blacklistedBundleIDs") == many);
    // Written compactly this adds 22 bytes, which fits. Rewriting the list with even one space
    // after each comma would go far past the limit.
    defaults.set("showInMenuBar", false);

    std::vector<std::string> more = many;
    // Each extra entry takes 25 bytes with quotes and comma, about 25,000 in all, against a few
    // dozen bytes of room.
    more.insert(more.end(), 1000, "com.example.oneTooMany");
    defaults.set("blacklistedBundleIDs", more);
    // A refused change is dropped from memory as well, unlike a change whose save failed, which
    // stays for the run.
    EXPECT_TRUE(defaults.stringArrayForKey("blacklistedBundleIDs") == many);
    // The text alone is as long as the whole file may be, before its quotes and key are counted.
    defaults.set("hoverPreviewEnabled", std::string(kMaxJsonFileBytes, 'x'));
    EXPECT_FALSE(defaults.hasKey("hoverPreviewEnabled"));
  }
  ASSERT_EQ(output.lines().size(), 2u);
  const char* refusedKeys[] = {"blacklistedBundleIDs", "hoverPreviewEnabled"};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(output.lines()[i].rfind("⚠️ [UserDefaults] cannot save \"" +
                                          std::string(refusedKeys[i]) + "\" in " + file.string() +
                                          ": the settings would take more than the 4194304 bytes",
                                      0),
              0u)
        << output.lines()[i];
  }

  EXPECT_LE(fs::file_size(file), kMaxJsonFileBytes);
  FileUserDefaults reopened(file, output);
  EXPECT_TRUE(reopened.isPersistent());
  EXPECT_TRUE(reopened.stringArrayForKey("blacklistedBundleIDs") == many);
  EXPECT_EQ(reopened.object("showInMenuBar"), DefaultsValue(false));
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
  EXPECT_EQ(output.lines().size(), 2u);
}

// Settings kept in a dotfiles folder and linked into place: saving replaces the file the link
// names, atomically in that file's folder, and the link stays a link.
TEST(FileUserDefaults, SavesThroughASymbolicLinkToTheFileItNames) {
  struct Link {
    std::string at;       // home-relative
    std::string to;       // as written in the link
    bool absolute = true; // `to` is home-relative and written as an absolute path
  };
  struct Case {
    const char* what;
    std::vector<Link> links;
    std::string target;  // home-relative
    bool targetThere = true;
  };
  const std::string prefs(kPreferences);
  // A relative link is resolved from its own folder: from Library/Preferences, ../../dotfiles
  // leads to dotfiles in the home.
  const Case cases[] = {
      {"absolute link", {{prefs, "dotfiles/brellow.json"}}, "dotfiles/brellow.json"},
      {"relative link", {{prefs, "../../dotfiles/brellow.json", false}}, "dotfiles/brellow.json"},
      {"a chain of links",
       {{prefs, "dotfiles/current.json"}, {"dotfiles/current.json", "brellow.json", false}},
       "dotfiles/brellow.json"},
      {"a link to a file not there yet",
       {{prefs, "dotfiles/new/brellow.json"}},
       "dotfiles/new/brellow.json",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempHome home;
    CapturedOutput output;
    if (c.targetThere) home.write(c.target, R"({"blacklistedBundleIDs": ["com.kept"]})");
    for (const Link& link : c.links) {
      // Makes only the link's folder. For the target not there yet, nothing here creates
      // dotfiles/new, so the store has to do it when saving.
      fs::create_directories((home / link.at).parent_path());
      fs::create_symlink(link.absolute ? home / link.to : fs::path(link.to), home / link.at);
    }
    const auto file = home / kPreferences;
    {
      FileUserDefaults defaults(file, output);
      defaults.set("showInMenuBar", false);
    }
    // Renaming a new file onto the link's own path would have replaced the link with a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(parseJsonText(home.read(c.target)).value["showInMenuBar"], false);
    FileUserDefaults reopened(file, output);
    EXPECT_EQ(reopened.object("showInMenuBar"), DefaultsValue(false));
    // Where the target had contents, its other key must survive the save of showInMenuBar.
    EXPECT_EQ(reopened.hasKey("blacklistedBundleIDs"), c.targetThere);
    EXPECT_EQ(output.text(), "");
    // No temporary file left beside the link or the target.
    for (const fs::path& folder : {file.parent_path(), (home / c.target).parent_path()}) {
      for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
  }
}

TEST(FileUserDefaults, ACorruptFileBehindALinkIsSetAsideBesideItAndTheLinkStays) {
  testing::TempHome home;
  CapturedOutput output;
  const auto target = home.write("dotfiles/brellow.json", "{cut short");
  const auto file = home / kPreferences;
  fs::create_directories(file.parent_path());
  fs::create_symlink(target, file);
  {
    FileUserDefaults defaults(file, output);
    defaults.set("showInMenuBar", false);
  }
  // The copy is named after the target and lies in its folder, not next to the link.
  EXPECT_EQ(home.read("dotfiles/brellow.json.corrupt"), "{cut short");
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(FileUserDefaults(file, output).object("showInMenuBar"), DefaultsValue(false));
  ASSERT_EQ(output.lines().size(), 1u);
  EXPECT_NE(output.lines()[0].find("kept it as " + target.string() + ".corrupt"),
            std::string::npos)
      << output.lines()[0];
}

TEST(FileUserDefaults, FailedSavesAreReportedOnceAndValuesStayInMemory) {
  testing::TempHome home;
  CapturedOutput output;
  // A regular file where a parent folder is needed makes creating the path fail whatever the
  // user's rights are.
  home.write("Library", "a file where the folder should be");
  FileUserDefaults defaults(FileUserDefaults::standardLocation(home.path()), output);
  defaults.set("showInMenuBar", false);
  defaults.set("hoverPreviewEnabled", false);
  EXPECT_EQ(defaults.object("showInMenuBar"), DefaultsValue(false));
  // Two failed saves, one message. As that message is about saving, opening under the blocked path
  // reported nothing.
  ASSERT_EQ(output.lines().size(), 1u);
  EXPECT_NE(output.lines()[0].find("cannot save"), std::string::npos) << output.lines()[0];
}

}  // namespace
}  // namespace brellow
