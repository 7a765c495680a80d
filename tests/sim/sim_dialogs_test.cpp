// Alerts on a simulated session: a queued answer first; with an alert host the alert is shown
// and waits, as a modal alert does, until the user chooses a button (or is dismissed with its
// last one when the wait ends unanswered); without a host the first button at once.
#include "platform/sim/seams/sim_dialogs.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

const AlertRequest kUpdate{"New version found: 9.9", "Faster.", {"Download", "Later"}};

// A host that records what it shows and hides, and waits by letting `user` act once.
struct RecordingHost {
  std::vector<std::string> shown;
  int hidden = 0;
  std::function<void(int)> choose;
  std::function<void(SimDialogs&)> user = [](SimDialogs&) {};
  SimDialogs* dialogs = nullptr;

  std::shared_ptr<SimDialogs::AlertHost> make() {
    auto host = std::make_shared<SimDialogs::AlertHost>();
    host->show = [this](const AlertRequest& request, std::function<void(int)> c) {
      shown.push_back(request.title);
      choose = std::move(c);
      return std::function<void()>([this] { ++hidden; });
    };
    host->wait = [this](const std::function<bool()>& answered) {
      EXPECT_FALSE(answered());
      EXPECT_EQ(dialogs->shownAlerts().size(), 1u);  // on screen while it waits
      user(*dialogs);
    };
    return host;
  }
};

TEST(SimDialogsTest, AnAlertStaysUpUntilTheUserChoosesAndIsDismissedWhenTheWaitEnds) {
  SimDialogs dialogs;
  EXPECT_EQ(dialogs.runAlert(kUpdate), 0);  // no host: the default at once

  RecordingHost host;
  host.dialogs = &dialogs;
  dialogs.setAlertHost(host.make());
  host.user = [&](SimDialogs&) {
    host.choose(7);  // no such button: nothing
    host.choose(1);
    host.choose(0);  // answered already
  };
  EXPECT_EQ(dialogs.runAlert(kUpdate), 1);
  EXPECT_EQ(host.shown, std::vector<std::string>{kUpdate.title});
  EXPECT_EQ(host.hidden, 1);
  EXPECT_TRUE(dialogs.shownAlerts().empty());

  // The wait ends unanswered (the application quits, the script ends): the last button.
  host.user = [](SimDialogs&) {};
  EXPECT_EQ(dialogs.runAlert(kUpdate), 1);
  EXPECT_EQ(dialogs.runAlert({"Up to Date", "", {"OK"}}), 0);
  EXPECT_EQ(host.hidden, 3);

  // A queued answer is taken without showing anything.
  dialogs.queueAlertAnswer(0);
  EXPECT_EQ(dialogs.runAlert(kUpdate), 0);
  EXPECT_EQ(host.shown.size(), 3u);
  EXPECT_EQ(dialogs.alerts().size(), 5u);
}

TEST(SimDialogsTest, AnAlertThatAnAnswerOpensIsAnsweredFirst) {
  SimDialogs dialogs;
  RecordingHost host;
  host.dialogs = &dialogs;
  auto made = host.make();
  // The user's answer to the first opens a second one, answered before the first returns.
  made->wait = [&](const std::function<bool()>& answered) {
    if (dialogs.shownAlerts().size() == 1) {
      auto first = host.choose;
      EXPECT_EQ(dialogs.runAlert({"Up to Date", "", {"OK"}}), 0);
      EXPECT_EQ(dialogs.shownAlerts().size(), 1u);
      first(1);
    } else {
      host.choose(0);
    }
    EXPECT_TRUE(answered());
  };
  dialogs.setAlertHost(made);
  EXPECT_EQ(dialogs.runAlert(kUpdate), 1);
  EXPECT_EQ(host.shown, (std::vector<std::string>{kUpdate.title, "Up to Date"}));
}

}  // namespace
}  // namespace brellow
