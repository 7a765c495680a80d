/*
 * Window-server entry points are looked up at run time and called through stored pointers. Opening
 * the framework also resolves the front-process entry, while the event-record entry is looked up
 * when first needed; both share one handle, so whichever call comes first opens it.
 */
#include "dock/sky_light.h"

#include <dlfcn.h>

namespace brellow {

bool SkyLight::openFramework() {
  handle_ = libraries_.open(kSkyLightFrameworkPath, RTLD_LAZY);
  if (!handle_) {
    standardOutput_.writeLine("Failed to load SkyLight framework");
    return false;
  }
  setFrontProcess_ = reinterpret_cast<SetFrontProcessWithOptionsFn>(
      libraries_.symbol(handle_, kSetFrontProcessWithOptionsSymbol));
  return true;
}

std::int32_t SkyLight::setFrontProcessWithOptions(ProcessSerialNumber& psn, std::uint32_t windowId,
                                                  std::uint32_t mode) {
  // With the framework open but the symbol not found, the handle is set and nothing is retried:
  // each call returns -1.
  if (!handle_) openFramework();
  if (!setFrontProcess_) return -1;
  return setFrontProcess_(&psn, windowId, mode);
}

void SkyLight::loadPostEventRecordFunction() {
  if (postEventRecord_) return;
  if (!handle_ && !openFramework()) return;
  postEventRecord_ =
      reinterpret_cast<PostEventRecordToFn>(libraries_.symbol(handle_, kPostEventRecordToSymbol));
}

EventRecord SkyLight::makeKeyWindowRecord(std::uint32_t windowId, std::uint8_t kind) {
  EventRecord record{};
  record[0x04] = 0xF8;
  record[0x08] = kind;
  for (int i = 0x20; i < 0x30; ++i) record[i] = 0xFF;
  record[0x3A] = 0x10;
  // Window 0x00012345 is stored as 45 23 01 00 at 0x3C to 0x3F.
  for (int i = 0; i < 4; ++i) record[0x3C + i] = static_cast<std::uint8_t>(windowId >> (8 * i));
  return record;
}

void SkyLight::makeKeyWindow(ProcessSerialNumber& psn, std::uint32_t windowId) {
  for (std::uint8_t kind : {std::uint8_t{0x01}, std::uint8_t{0x02}}) {
    EventRecord record = makeKeyWindowRecord(windowId, kind);
    loadPostEventRecordFunction();
    // Without the entry, the record is dropped silently.
    if (postEventRecord_) postEventRecord_(&psn, record.data());
  }
}

}  // namespace brellow
