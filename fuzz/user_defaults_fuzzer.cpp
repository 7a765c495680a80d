// The settings file: whatever bytes are on disk, the user-defaults domain and the settings
// store over it come up with a clear outcome and lose nothing. A document that is an object
// keeps every value through a change and a save; any other file is kept beside the new one
// byte for byte.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "base/json_file.h"
#include "base/notification_center.h"
#include "base/virtual_dispatch.h"
#include "fuzz_support.h"
#include "platform/posix/file_user_defaults.h"
#include "platform/sim/seams/sim_desktop.h"
#include "settings/settings_manager.h"

using namespace brellow;
namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys the settings store writes itself; every other key is the file's and must survive.
const std::set<std::string, std::less<>> kStoreKeys = {
    std::string(SettingsManager::kLaunchAtLogin),
    std::string(SettingsManager::kShowInMenuBar),
    std::string(SettingsManager::kLanguage),
    std::string(SettingsManager::kHoverPreviewEnabled),
    std::string(SettingsManager::kBlacklistedBundleIDs),
    "enableIndependentWindowControl",
    "enableOriginalPreview",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::ScratchFolder::clear();
  const fs::path home = fuzz::ScratchFolder::path();
  const fs::path file = FileUserDefaults::standardLocation(home);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));

  // What the file holds, as the domain is expected to see it.
  const JsonFileContents expected = parseJsonText(bytes);
  const bool usable =
      expected.status == JsonFileContents::Status::loaded && expected.value.is_object();

  fuzz::DiscardedOutput output;
  {
    FileUserDefaults defaults(file, output);
    FUZZ_CHECK(defaults.isPersistent());
    if (usable) {
      for (const auto& [key, value] : expected.value.items()) {
        const auto stored = defaults.object(key);
        FUZZ_CHECK(stored && *stored == value);
        // The typed reads take any stored value.
        (void)defaults.boolForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.stringArrayForKey(key);
      }
    } else {
      // Set aside whole, never overwritten.
      FUZZ_CHECK(fileText(file.string() + ".corrupt") == bytes);
    }

    VirtualDispatch dispatch;
    SimDesktop desktop(dispatch);
    NotificationCenter notifications;
    const Platform platform = desktop.platform(notifications, output, defaults, home, "en_US");
    SettingsManager settings(platform);
    dispatch.runUntilIdle();
    // Changes through the store are saved; the rest of the file goes along unchanged.
    settings.showInMenuBar.set(!settings.showInMenuBar.get());
    auto blacklist = settings.blacklistedBundleIDs.get();
    blacklist.push_back("com.example.Fuzz");
    settings.blacklistedBundleIDs.set(blacklist);
    settings.language.set(settings.language.get());
    dispatch.runUntilIdle();
    FUZZ_CHECK(settings.shouldSkipApp("com.example.Fuzz"));
  }

  FileUserDefaults reread(file, output);
  FUZZ_CHECK(reread.isPersistent());
  FUZZ_CHECK(!fs::exists(file.string() + (usable ? ".corrupt" : ".corrupt.1")));
  const auto blacklist = reread.stringArrayForKey(SettingsManager::kBlacklistedBundleIDs);
  FUZZ_CHECK(blacklist && !blacklist->empty() && blacklist->back() == "com.example.Fuzz");
  if (usable) {
    for (const auto& [key, value] : expected.value.items()) {
      if (kStoreKeys.contains(key)) continue;
      const auto stored = reread.object(key);
      FUZZ_CHECK(stored && *stored == value);
    }
  }
  return 0;
}
