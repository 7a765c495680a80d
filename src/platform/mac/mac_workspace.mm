#include "platform/mac/mac_workspace.h"

#include <sys/stat.h>

#include "platform/mac/cf_ref.h"
#include "platform/mac/cf_text.h"
#include "platform/mac/mac_guard.h"
#include "platform/mac/mac_images.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

namespace {

std::optional<std::string> text(NSString* string) {
  return string ? utf8String((__bridge CFStringRef)string) : std::nullopt;
}

NSString* nsString(const std::string& utf8) {
  const CFRef<CFStringRef> string = makeCFString(utf8);
  return string ? [(__bridge NSString*)string.get() copy] : nil;
}

std::optional<std::string> pathOf(NSURL* url) {
  return url && url.isFileURL ? text(url.path) : std::nullopt;
}

class MacRunningApplication final : public RunningApplication {
 public:
  explicit MacRunningApplication(NSRunningApplication* application) : app_(application) {}

  std::optional<std::string> bundleIdentifier() const override {
    return guarded(std::optional<std::string>(), [&] { return text(app_.bundleIdentifier); });
  }
  pid_t processIdentifier() const override { return app_.processIdentifier; }
  std::string localizedName() const override {
    return guarded(std::string(), [&] { return text(app_.localizedName).value_or(""); });
  }
  std::optional<std::string> bundleURLPath() const override {
    return guarded(std::optional<std::string>(), [&] { return pathOf(app_.bundleURL); });
  }
  std::optional<std::string> executableURLPath() const override {
    return guarded(std::optional<std::string>(), [&] { return pathOf(app_.executableURL); });
  }
  bool isHidden() const override { return app_.hidden; }
  bool isActive() const override { return app_.active; }
  bool isTerminated() const override { return app_.terminated; }
  bool hide() override {
    return guarded(false, [&] { return static_cast<bool>([app_ hide]); });
  }
  bool unhide() override {
    return guarded(false, [&] { return static_cast<bool>([app_ unhide]); });
  }
  bool activate(std::uint32_t options) override {
    // The seam's option bits are NSApplicationActivationOptions' own.
    return guarded(false, [&] {
      return static_cast<bool>(
          [app_ activateWithOptions:static_cast<NSApplicationActivationOptions>(options)]);
    });
  }

 private:
  NSRunningApplication* app_;  // strong (ARC)
};

RunningApplicationRef wrap(NSRunningApplication* application) {
  return application ? std::make_shared<MacRunningApplication>(application) : nullptr;
}

std::vector<RunningApplicationRef> wrapAll(NSArray<NSRunningApplication*>* applications) {
  std::vector<RunningApplicationRef> result;
  for (NSRunningApplication* application in applications) result.push_back(wrap(application));
  return result;
}

// A bundle by path through Core Foundation; empty when nothing there is a bundle.
CFRef<CFBundleRef> bundleAt(const std::string& path) {
  const CFRef<CFStringRef> systemPath = makeCFString(path);
  if (!systemPath) return {};
  const auto url = CFRef<CFURLRef>::adopt(::CFURLCreateWithFileSystemPath(
      kCFAllocatorDefault, systemPath.get(), kCFURLPOSIXPathStyle, true));
  if (!url) return {};
  return CFRef<CFBundleRef>::adopt(::CFBundleCreate(kCFAllocatorDefault, url.get()));
}

}  // namespace

std::vector<RunningApplicationRef> MacWorkspace::runningApplications() {
  return guarded(std::vector<RunningApplicationRef>(),
                 [] { return wrapAll(NSWorkspace.sharedWorkspace.runningApplications); });
}

std::vector<RunningApplicationRef> MacWorkspace::runningApplications(const std::string& bundleId) {
  NSString* identifier = nsString(bundleId);
  if (!identifier) return {};
  return guarded(std::vector<RunningApplicationRef>(), [&] {
    return wrapAll([NSRunningApplication runningApplicationsWithBundleIdentifier:identifier]);
  });
}

RunningApplicationRef MacWorkspace::runningApplication(pid_t pid) {
  return guarded(RunningApplicationRef(), [&] {
    return wrap([NSRunningApplication runningApplicationWithProcessIdentifier:pid]);
  });
}

RunningApplicationRef MacWorkspace::frontmostApplication() {
  return guarded(RunningApplicationRef(),
                 [] { return wrap(NSWorkspace.sharedWorkspace.frontmostApplication); });
}

void MacWorkspace::openApplication(const std::string& path, bool activates) {
  NSString* systemPath = nsString(path);
  if (!systemPath) return;
  StandardOutput* output = &output_;
  guarded([&] {
    NSWorkspaceOpenConfiguration* configuration = [NSWorkspaceOpenConfiguration configuration];
    configuration.activates = activates;
    [NSWorkspace.sharedWorkspace
        openApplicationAtURL:[NSURL fileURLWithPath:systemPath]
               configuration:configuration
           completionHandler:^(NSRunningApplication*, NSError* error) {
             if (error)
               output->writeLine("Failed to open " + path + ": " +
                                 text(error.localizedDescription).value_or("unknown error"));
           }];
  });
}

bool MacWorkspace::openURL(const std::string& url) {
  NSString* address = nsString(url);
  if (!address) return false;
  return guarded(false, [&] {
    NSURL* systemURL = [NSURL URLWithString:address];
    return systemURL && [NSWorkspace.sharedWorkspace openURL:systemURL];
  });
}

std::optional<std::string> MacWorkspace::urlForApplication(const std::string& bundleId) {
  NSString* identifier = nsString(bundleId);
  if (!identifier) return std::nullopt;
  return guarded(std::optional<std::string>(), [&] {
    return pathOf([NSWorkspace.sharedWorkspace URLForApplicationWithBundleIdentifier:identifier]);
  });
}

std::optional<std::string> MacWorkspace::bundleIdentifierAtPath(const std::string& path) {
  const CFRef<CFBundleRef> bundle = bundleAt(path);
  if (!bundle) return std::nullopt;
  return utf8String(::CFBundleGetIdentifier(bundle.get()));
}

std::optional<std::string> MacWorkspace::bundleInfoString(const std::string& path,
                                                          const std::string& key) {
  const CFRef<CFBundleRef> bundle = bundleAt(path);
  const CFRef<CFStringRef> name = makeCFString(key);
  if (!bundle || !name) return std::nullopt;
  // The localized value where the bundle has one.
  return utf8StringOf(::CFBundleGetValueForInfoDictionaryKey(bundle.get(), name.get()));
}

ImageRef MacWorkspace::iconForFile(const std::string& path) {
  struct stat info;
  NSString* systemPath = nsString(path);
  if (!systemPath || ::stat(path.c_str(), &info) != 0) return nullptr;  // nothing there
  return guarded(ImageRef(), [&] {
    return imageFromNSImage([NSWorkspace.sharedWorkspace iconForFile:systemPath], kIconPixels,
                            kIconPixels);
  });
}

std::optional<std::string> MacWorkspace::downloadsFolderPath() {
  return guarded(std::optional<std::string>(), [] {
    NSArray<NSURL*>* urls = [NSFileManager.defaultManager URLsForDirectory:NSDownloadsDirectory
                                                                 inDomains:NSUserDomainMask];
    return pathOf(urls.firstObject);
  });
}

}  // namespace brellow::mac
