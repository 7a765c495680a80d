// The file helpers on the real file system, in a temporary folder.
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;
using Status = FileContents::Status;

// The mask 07777 drops the file type and keeps the permission bits with set-user-ID, set-group-ID
// and sticky, so a stray special bit also breaks a comparison with 0600.
unsigned modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(ReadRegularFile, ReadsUpToTheCapAndTellsMissingFromFailed) {
  testing::TempHome home;
  const std::string tenBytes = "0123456789";
  home.write("ten", tenBytes);
  home.write("empty", "");
  home.write("a file", "x");
  fs::create_directories(home / "folder");
  // The link names itself, so resolving it never reaches a file and the system gives up with
  // ELOOP.
  fs::create_symlink(home / "loop", home / "loop");

  struct Case {
    const char* what;
    fs::path path;
    std::size_t cap;
    Status status;
    // Rows that omit the last two fields expect errno 0 and leave the bytes unchecked. The empty
    // file states "" so that its contents are compared too.
    int error = 0;
    std::optional<std::string> bytes = std::nullopt;
  };
  // The cap is inclusive: ten bytes pass with a cap of 10 and fail with EFBIG at 9. A path that
  // runs through a plain file counts as missing, just like an absent name, and both carry error 0.
  const Case cases[] = {
      {"exactly the cap", home / "ten", 10, Status::read, 0, tenBytes},
      {"under the cap", home / "ten", 4096, Status::read, 0, tenBytes},
      {"empty", home / "empty", 10, Status::read, 0, ""},
      {"one byte over the cap", home / "ten", 9, Status::failed, EFBIG},
      {"nothing there", home / "none", 10, Status::missing},
      {"through a file", home / "a file" / "x", 10, Status::missing},
      {"a folder", home / "folder", 10, Status::failed, EISDIR},
      {"a symbolic link loop", home / "loop", 10, Status::failed, ELOOP},
      {"a device without end", "/dev/zero", 10, Status::failed, EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileContents contents = readRegularFile(c.path, c.cap);
    EXPECT_EQ(contents.status, c.status);
    EXPECT_EQ(contents.error, c.error);
    // The failure text accompanies the failed status alone; a missing file must leave it empty.
    EXPECT_EQ(contents.failure.empty(), c.status != Status::failed) << contents.failure;
    if (c.bytes) {
      EXPECT_EQ(contents.bytes, *c.bytes);
    }
  }
}

TEST(ReadRegularFile, RefusesANamedPipeWithoutWaitingForAWriter) {
  testing::TempHome home;
  const fs::path pipe = home / "pipe";
  testing::makeNamedPipe(pipe);
  // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
  // does here.
  testing::expectNoWaitOn(pipe, [&] {
    const FileContents contents = readRegularFile(pipe, 4096);
    EXPECT_EQ(contents.status, Status::failed);
    EXPECT_EQ(contents.error, EINVAL);
    EXPECT_EQ(contents.failure, "not a regular file (a named pipe)");
  });
}

TEST(ReadRegularFile, AFileItsOwnerMayNotReadFailsWithTheSystemsReason) {
  testing::TempHome home;
  const fs::path file = home.write("secret", "x");
  fs::permissions(file, fs::perms::none);
  // The superuser may read a file whatever its mode, so removing the permissions would not by
  // itself produce EACCES in a run as root.
  testing::runWithoutReadingRights([&] {
    const FileContents contents = readRegularFile(file, 4096);
    EXPECT_EQ(contents.status, Status::failed);
    EXPECT_EQ(contents.error, EACCES);
    EXPECT_EQ(contents.failure, errnoText(EACCES));
  });
}

TEST(WriteFileAtomically, ReplacesTheFileWholeAndPrivately) {
  testing::TempHome home;
  // The old text is longer than both replacements, so overwriting in place without truncating
  // would leave a tail and fail the comparison.
  const fs::path file = home.write("settings.json", "old contents, longer than the new ones");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // The mask belongs to the whole process, hence the restore after the loop. A file created as
  // 0600 under it would get 0600 & ~0277 = 0400, so the 0600 expected below cannot come from the
  // creation mode alone. Nor can it be copied from the old file, which others could read.
  const mode_t previousMask = ::umask(0277);  // would leave the temporary file read-only
  for (const bool sync : {false, true}) {
    EXPECT_EQ(writeFileAtomically(file, std::string_view(sync ? "synced" : "new"), {.fsync = sync}),
              0);
    EXPECT_EQ(home.read("settings.json"), sync ? "synced" : "new");
    EXPECT_EQ(modeOf(file), 0600u);
  }
  ::umask(previousMask);
  // Nothing left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  testing::TempHome home;
  fs::create_directories(home / "folder" / "inner");
  struct Case {
    const char* what;
    fs::path target;
    int error;
  };
  const Case cases[] = {
      {"no such folder", home / "none" / "file", ENOENT},
      {"a folder in the file's place", home / "folder" / "inner", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(writeFileAtomically(c.target, std::string_view("bytes")), c.error);
  }
  EXPECT_TRUE(fs::is_directory(home / "folder" / "inner"));
  // The folder inner is the one entry; a temporary file left beside the target would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "folder"), fs::directory_iterator()), 1);
}

TEST(FollowSymlinks, EndsAtTheFileTheChainNames) {
  testing::TempHome home;
  home.write("dir/file", "x");
  fs::create_symlink("dir/file", home / "relative");
  fs::create_symlink(home / "relative", home / "chain");
  // A relative target counts from the folder holding the link, not from the working directory, so
  // this chain ends at dir/missing although no such file exists.
  fs::create_symlink("missing", home / "dir/dangling");
  fs::create_symlink(home / "loop", home / "loop");
  struct Case {
    const char* what;
    fs::path path;
    fs::path end;
    int error = 0;
  };
  const Case cases[] = {
      {"not a link", home / "dir/file", home / "dir/file"},
      {"nothing there", home / "none", home / "none"},
      {"relative link", home / "relative", home / "dir/file"},
      {"a chain", home / "chain", home / "dir/file"},
      {"a link to nothing yet", home / "dir/dangling", home / "dir/missing"},
      {"a loop", home / "loop", {}, ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int error = 0;
    // Normalizing works on the text alone and follows no links, so only the spelling of the path
    // is evened out before comparing. A loop yields an empty path along with ELOOP.
    EXPECT_EQ(fs::path(followSymlinks(c.path, error)).lexically_normal(), c.end);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace brellow
