// The README's pictures are what the program draws: brellow-sim runs the demo script as the
// README says, offscreen, into a folder of its own, and every picture the README shows matches
// the one committed in docs/pictures/. With BRELLOW_UPDATE_PICTURES=1 (scripts/update-pictures.sh)
// the run's pictures become the committed ones.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "picture_compare.h"
#include "support/temp_home.h"

namespace brellow::testing {
namespace {

const std::filesystem::path kSource = BRELLOW_SOURCE_DIR;

// The names of the pictures the README shows (docs/pictures/NAME.png).
std::set<std::string> readmePictures() {
  std::ifstream file(kSource / "README.md");
  std::stringstream text;
  text << file.rdbuf();
  std::set<std::string> names;
  static const QRegularExpression picture(R"(docs/pictures/([A-Za-z0-9_-]+)\.png)");
  auto matches = picture.globalMatch(QString::fromStdString(text.str()));
  while (matches.hasNext()) names.insert(matches.next().captured(1).toStdString());
  return names;
}

TEST(ReadmePictures, TheCommittedPicturesAreWhatTheDemoDraws) {
  const auto names = readmePictures();
  ASSERT_GE(names.size(), 6u);
  // Every committed picture is shown, so none is left behind out of date.
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "docs/pictures"))
    EXPECT_EQ(names.count(entry.path().stem().string()), 1u)
        << entry.path() << " is not in the README";

  TempHome home;
  const auto folder = home.path() / "pictures";
  QProcess sim;
  sim.setProcessChannelMode(QProcess::MergedChannels);
  // As the README's command, off the network (nothing listens on port 9).
  sim.start(QString::fromUtf8(BRELLOW_SIM_PROGRAM),
            {"--home", QString::fromStdString((home.path() / "sim-home").string()), "--update-url",
             "http://127.0.0.1:9/brellow/updates/version.json", "--script",
             QString::fromStdString((kSource / "sessions/scripts/demo.txt").string()),
             "--screenshots", QString::fromStdString(folder.string()), "--window-scale", "0.75"});
  ASSERT_TRUE(sim.waitForFinished(120'000));
  const std::string output = sim.readAll().toStdString();
  ASSERT_EQ(sim.exitStatus(), QProcess::NormalExit) << output;
  ASSERT_EQ(sim.exitCode(), 0) << output;

  for (const auto& name : names) {
    const QImage drawn(QString::fromStdString((folder / (name + ".png")).string()));
    ASSERT_FALSE(drawn.isNull()) << "the demo draws no " << name << ".png";
    EXPECT_TRUE(matchesPictureFile(
        drawn, QString::fromStdString((kSource / "docs/pictures" / (name + ".png")).string()),
        "readme-" + name));
  }
}

}  // namespace
}  // namespace brellow::testing
