// The companion application's shared file (EdgeShelf's list of the applications it manages):
// whatever it rewrites the file with, the re-read after its notification takes a list of
// bundle identifiers whole, or keeps the list it had; the user's own blacklist is never
// touched and the file, which belongs to the companion, is only read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_file.h"
#include "base/notification_center.h"
#include "base/virtual_dispatch.h"
#include "fuzz_support.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/seams/sim_desktop.h"
#include "settings/settings_manager.h"

using namespace brellow;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The list the file holds when it is a JSON array of texts.
std::optional<std::vector<std::string>> expectedList(std::string_view bytes) {
  const JsonFileContents parsed = parseJsonText(bytes);
  if (parsed.status != JsonFileContents::Status::loaded || !parsed.value.is_array())
    return std::nullopt;
  std::vector<std::string> list;
  for (const auto& entry : parsed.value) {
    if (!entry.is_string()) return std::nullopt;
    list.push_back(entry.get<std::string>());
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::ScratchFolder::clear();
  const fs::path home = fuzz::ScratchFolder::path();
  const fs::path file = home / SettingsManager::kEdgeShelfManagedAppsFile;
  fs::create_directories(file.parent_path());
  const std::vector<std::string> before = {"com.example.Shelf"};
  writeFile(file, R"(["com.example.Shelf"])");

  VirtualDispatch dispatch;
  SimDesktop desktop(dispatch);
  NotificationCenter notifications;
  fuzz::DiscardedOutput output;
  InMemoryUserDefaults defaults;
  const std::vector<std::string> userList = {"com.example.Mine"};
  defaults.set(SettingsManager::kBlacklistedBundleIDs, userList);
  const Platform platform = desktop.platform(notifications, output, defaults, home, "en_US");
  SettingsManager settings(platform);
  dispatch.runUntilIdle();
  FUZZ_CHECK(settings.edgeShelfManagedBundleIDs.get() == before);

  // The companion rewrites its file and says so.
  writeFile(file, bytes);
  desktop.distributed.post(std::string(SettingsManager::kEdgeShelfManagedAppsDidChange));
  dispatch.runUntilIdle();

  const auto list = expectedList(bytes);
  FUZZ_CHECK(settings.edgeShelfManagedBundleIDs.get() == list.value_or(before));
  FUZZ_CHECK(*settings.edgeShelfSnapshot() == settings.edgeShelfManagedBundleIDs.get());
  for (const std::string& bundleId : settings.edgeShelfManagedBundleIDs.get())
    FUZZ_CHECK(settings.shouldSkipApp(bundleId));
  FUZZ_CHECK(settings.shouldSkipApp("com.example.Mine"));
  FUZZ_CHECK(settings.blacklistedBundleIDs.get() == userList);
  FUZZ_CHECK(defaults.stringArrayForKey(SettingsManager::kBlacklistedBundleIDs) == userList);
  FUZZ_CHECK(fileText(file) == bytes);
  return 0;
}
