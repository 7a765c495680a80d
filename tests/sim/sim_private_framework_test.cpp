/*
 * Checks how the simulation stands in for the private window server framework. A caller opens the
 * framework path, looks up two entries by name, casts them to their function types and calls them
 * with a process serial number from the process manager. The calls change the same session that
 * the control object reads back, so a test sees both the recorded arguments and the resulting
 * front process and window. Other library paths go through to the system's loader.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "default_session.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_dynamic_libraries.h"
#include "platform/sim/seams/sim_process_manager.h"
#include "platform/window_server_private.h"

namespace brellow {
namespace {

using testing::defaultSessionConfig;

struct FrameworkTest : ::testing::Test {
  SimSession session{defaultSessionConfig()};
  SimSessionControl control{session};
  SimDynamicLibraries libraries{session};
  SimProcessManager processes{session};
};

TEST_F(FrameworkTest, OtherPathsGoToTheRealLoader) {
  EXPECT_EQ(libraries.open("/no/such/library.dylib", RTLD_LAZY), nullptr);
  EXPECT_NE(dlerror(), nullptr);
  void* libm = libraries.open("libm.so.6", RTLD_LAZY);
  ASSERT_NE(libm, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(libraries.symbol(libm, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0), 1.0);
  EXPECT_EQ(libraries.symbol(libm, "noSuchSymbol"), nullptr);
  // This handle came from the real loader, so it is released there.
  dlclose(libm);
}

TEST_F(FrameworkTest, TheFrameworkCanBeMissing) {
  control.setFrameworkAvailable(false);
  EXPECT_EQ(libraries.open(kSkyLightFrameworkPath, RTLD_LAZY), nullptr);
}

TEST_F(FrameworkTest, SerialNumbersExistForLiveProcessesOnly) {
  ProcessSerialNumber psn;
  // A result of 0 means success. The low half of the serial number carries the process id.
  EXPECT_EQ(processes.getProcessForPID(612, psn), 0);
  EXPECT_EQ(psn.lowLongOfPSN, 612u);
  EXPECT_NE(processes.getProcessForPID(4242, psn), 0);
}

TEST_F(FrameworkTest, TheEntriesRecordTheirCallsAndMakeTheWindowKey) {
  void* framework = libraries.open(kSkyLightFrameworkPath, RTLD_LAZY);
  ASSERT_NE(framework, nullptr);
  auto setFront = reinterpret_cast<SetFrontProcessWithOptionsFn>(
      libraries.symbol(framework, kSetFrontProcessWithOptionsSymbol));
  auto post =
      reinterpret_cast<PostEventRecordToFn>(libraries.symbol(framework, kPostEventRecordToSymbol));
  ASSERT_TRUE(setFront && post);
  EXPECT_EQ(libraries.symbol(framework, "SLSOther"), nullptr);

  const auto doc = session.findWindow("com.apple.Preview", "Scan 05.pdf")->number;
  ProcessSerialNumber psn;
  ASSERT_EQ(processes.getProcessForPID(702, psn), 0);
  EXPECT_EQ(setFront(&psn, doc, kSetFrontProcessUserGenerated), 0);
  std::uint8_t record[kEventRecordSize] = {};
  record[0x04] = 0xF8;
  record[0x08] = 0x01;
  std::memset(record + 0x20, 0xFF, 16);
  record[0x3A] = 0x10;
  std::memcpy(record + 0x3C, &doc, 4);
  EXPECT_EQ(post(&psn, record), 0);
  // The same buffer is changed and posted again. The first record must still read 0x01 at this
  // offset later, so each post has to keep its own copy.
  record[0x08] = 0x02;
  EXPECT_EQ(post(&psn, record), 0);

  auto calls = control.frontProcessCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].pid, 702);
  EXPECT_EQ(calls[0].windowId, doc);
  EXPECT_EQ(calls[0].mode, 0x200u);
  auto posted = control.postedRecords();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(std::memcmp(posted[1].bytes.data(), record, kEventRecordSize), 0);
  EXPECT_EQ(posted[0].bytes[0x08], 0x01);
  EXPECT_EQ(*session.frontmostPid(), 702);
  EXPECT_TRUE(session.window(doc)->isMain);
  EXPECT_EQ(session.windows().front().number, doc);

  // Process 612 is alive, so the refusal comes from the high half, which does not match a serial
  // number the process manager gives out.
  ProcessSerialNumber stranger{0xFFFFFF, 612};
  EXPECT_NE(setFront(&stranger, doc, 0x200), 0);
}

}  // namespace
}  // namespace brellow
