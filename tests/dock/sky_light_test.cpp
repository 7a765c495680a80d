/*
 * Drives SkyLight with a fake library loader whose two entry points store what they receive, so
 * window ids, raw event bytes and status codes can be compared exactly. The entry points are plain
 * functions without a context argument, so the fixture points a global at its own record before
 * each test and clears it afterwards. The last test uses the system loader instead and expects the
 * failure result.
 */
#include "dock/sky_light.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/posix/captured_output.h"
#include "platform/posix/system_dynamic_libraries.h"

namespace brellow {
namespace {

// A framework of our own behind the library seam: records what the entries receive.
struct Recorded {
  std::vector<std::uint32_t> frontWindows;
  std::vector<EventRecord> records;
};
Recorded* recorded = nullptr;

std::int32_t fakeSetFront(ProcessSerialNumber*, std::uint32_t windowId, std::uint32_t mode) {
  recorded->frontWindows.push_back(windowId);
  // The status depends on the mode, so a returned 0 or 7 shows both that the mode arrived and that
  // the status came back unchanged.
  return mode == kSetFrontProcessUserGenerated ? 0 : 7;
}
std::int32_t fakePost(ProcessSerialNumber*, std::uint8_t* record) {
  EventRecord r;
  // Copying keeps each record as it was at the call, even if the caller reuses its buffer for the
  // next one.
  std::memcpy(r.data(), record, r.size());
  recorded->records.push_back(r);
  return 0;
}

class FakeLibraries final : public DynamicLibraries {
 public:
  bool present = true;
  int opens = 0;
  void* open(const std::string& path, int) override {
    ++opens;
    // Any non-null handle will do, because symbol() ignores it.
    return present && path == kSkyLightFrameworkPath ? this : nullptr;
  }
  void* symbol(void*, const char* name) override {
    if (std::strcmp(name, kSetFrontProcessWithOptionsSymbol) == 0)
      return reinterpret_cast<void*>(&fakeSetFront);
    if (std::strcmp(name, kPostEventRecordToSymbol) == 0) return reinterpret_cast<void*>(&fakePost);
    return nullptr;
  }
};

struct SkyLightTest : ::testing::Test {
  Recorded calls;
  FakeLibraries libraries;
  CapturedOutput output;
  // Declared after the two objects it is built from, since members are initialized in declaration
  // order.
  SkyLight skyLight{libraries, output};
  ProcessSerialNumber psn{0, 42};
  void SetUp() override { recorded = &calls; }
  void TearDown() override { recorded = nullptr; }
};

TEST_F(SkyLightTest, TheTwoRecordsDifferOnlyInTheirKindByte) {
  skyLight.makeKeyWindow(psn, 0x11223344);
  ASSERT_EQ(calls.records.size(), 2u);
  EventRecord expected{};
  expected[0x04] = 0xF8;
  expected[0x08] = 0x01;
  std::memset(&expected[0x20], 0xFF, 16);
  expected[0x3A] = 0x10;
  expected[0x3C] = 0x44;  // least significant byte first
  expected[0x3D] = 0x33;
  expected[0x3E] = 0x22;
  expected[0x3F] = 0x11;
  EXPECT_EQ(calls.records[0], expected);
  expected[0x08] = 0x02;
  EXPECT_EQ(calls.records[1], expected);
  EXPECT_EQ(libraries.opens, 1);  // opened once, on first use
}

TEST_F(SkyLightTest, FrontProcessPassesItsArgumentsAndStatusThrough) {
  EXPECT_EQ(skyLight.setFrontProcessWithOptions(psn, 77, kSetFrontProcessUserGenerated), 0);
  EXPECT_EQ(skyLight.setFrontProcessWithOptions(psn, 78, 0), 7);
  EXPECT_EQ(calls.frontWindows, (std::vector<std::uint32_t>{77, 78}));
}

TEST_F(SkyLightTest, AMissingFrameworkPrintsEachTimeAndReportsMinusOne) {
  libraries.present = false;
  EXPECT_EQ(skyLight.setFrontProcessWithOptions(psn, 1, kSetFrontProcessUserGenerated), -1);
  EXPECT_EQ(skyLight.setFrontProcessWithOptions(psn, 1, kSetFrontProcessUserGenerated), -1);
  skyLight.makeKeyWindow(psn, 1);
  EXPECT_TRUE(calls.records.empty());
  // Three calls give four lines: one for each front-process call and two from makeKeyWindow, which
  // posts two records.
  EXPECT_EQ(output.lines(), std::vector<std::string>(4, "Failed to load SkyLight framework"));
}

TEST(SkyLightSystem, OpeningAMissingPathFailsForReal) {
  SystemDynamicLibraries libraries;
  CapturedOutput output;
  SkyLight skyLight(libraries, output);
  ProcessSerialNumber psn;
  EXPECT_EQ(skyLight.setFrontProcessWithOptions(psn, 1, kSetFrontProcessUserGenerated), -1);
  EXPECT_EQ(output.lines(), std::vector<std::string>{"Failed to load SkyLight framework"});
}

}  // namespace
}  // namespace brellow
