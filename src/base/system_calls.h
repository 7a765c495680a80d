#pragma once

// The few system calls whose form differs between Linux and macOS, each behind one function,
// so the rest of the tree calls one name and holds no platform conditionals.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace brellow {

// Names the calling thread for tools that list threads (top, a debugger, a crash report).
// Linux keeps 15 bytes of it, macOS 63: longer names are cut.
void nameCurrentThread(std::string_view name);

// A pipe whose two ends are non-blocking and closed on exec; false (errno set) when none
// could be made.
bool openNonBlockingPipe(int (&ends)[2]);

// Makes `target` refer to what `source` refers to, closed on exec, keeping the number `target`.
// -1 (errno set) on failure; EINTR and EBUSY are the caller's to retry.
int duplicateOnto(int source, int target);

// Renames `from` to `to` unless something is already at `to`, in one step: false (errno set)
// when `to` exists or the rename failed.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// A file's last modification, in nanoseconds since 1970.
std::int64_t modificationNanoseconds(const struct stat& st);

}  // namespace brellow
