// Every include in src/ and apps/ runs down the layers the build declares (build/layers.txt):
// a layer includes its own headers and those of the layers it sees, never one above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brellow {
namespace {

namespace fs = std::filesystem;
using LayerTable = std::map<std::string, std::set<std::string>>;

// "dock: base platform" per line.
LayerTable parseTable(const std::string& text) {
  LayerTable table;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream sees(line.substr(colon + 1));
    auto& visible = table[line.substr(0, colon)];
    for (std::string layer; sees >> layer;) visible.insert(layer);
  }
  return table;
}

// The layer of a path relative to src/ (or of an include, which is written the same way): the
// longest layer of the table that holds it, else its first folder. The implementations beneath
// the seams are layers of their own: every folder of platform/ (platform/posix/, platform/curl/),
// and the simulated session's parts (platform/sim/model/, ...).
std::string layerOf(const LayerTable& table, const std::string& relative) {
  const auto first = relative.find('/');
  std::string layer = relative.substr(0, first);
  if (layer == "platform") {
    const auto second = relative.find('/', first + 1);
    if (second != std::string::npos) layer = relative.substr(0, second);
  }
  for (const auto& [name, sees] : table)
    if (name.size() > layer.size() && relative.starts_with(name + "/")) layer = name;
  return layer;
}

// What `#include "..."` names on this line, if it is one.
std::optional<std::string> quotedInclude(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
  const std::size_t open = line.find_first_not_of(" \t", i + 7);
  if (open == std::string::npos || line[open] != '"') return std::nullopt;
  const std::size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

// The includes of `text` that `layer` may not make, as "line N: #include ...".
std::vector<std::string> violations(const LayerTable& table, const std::string& layer,
                                    const std::string& text) {
  std::vector<std::string> found;
  const auto own = table.find(layer);
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const auto included = quotedInclude(line);
    if (!included) continue;
    const std::string target = layerOf(table, *included);
    if (!table.count(target)) continue;  // not a layer of src/ (a file of the program's own)
    const bool allowed = target == layer || (own != table.end() && own->second.count(target) > 0);
    if (!allowed) found.push_back("line " + std::to_string(number) + ": " + line);
  }
  return found;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Layering, TheCheckFindsAnIncludeThatRunsUpward) {
  const LayerTable table = parseTable(
      "base: \nplatform: base\nplatform/sim/model: base platform\n"
      "platform/sim/seams: base platform platform/sim/model\ndock: base platform\n");
  EXPECT_TRUE(
      violations(table, "dock", "#include \"platform/x.h\"\n#include \"dock/y.h\"").empty());
  EXPECT_EQ(violations(table, "platform", "// a\n#include \"dock/dock.h\"\n"),
            (std::vector<std::string>{"line 2: #include \"dock/dock.h\""}));
  EXPECT_EQ(violations(table, "platform", "#include \"platform/sim/model/sim_session.h\"").size(),
            1u)
      << "the simulated session is a layer of its own";
  EXPECT_EQ(violations(table, "base", "#include \"base/a.h\""), std::vector<std::string>{});
  // The session's parts depend one way: the seams over the model, never the model on them.
  EXPECT_TRUE(
      violations(table, "platform/sim/seams", "#include \"platform/sim/model/a.h\"").empty());
  EXPECT_EQ(violations(table, "platform/sim/model", "#include \"platform/sim/seams/a.h\"").size(),
            1u);
  EXPECT_EQ(layerOf(table, "platform/sim/seams/sim_desktop.h"), "platform/sim/seams");
  EXPECT_EQ(layerOf(table, "platform/curl/x.h"), "platform/curl");
  EXPECT_EQ(layerOf(table, "dock/dock.h"), "dock");
}

// Whether `upper` sees `lower`, directly or through the layers it sees.
bool sees(const LayerTable& table, const std::string& upper, const std::string& lower,
          std::set<std::string> visited = {}) {
  const auto own = table.find(upper);
  if (own == table.end() || !visited.insert(upper).second) return false;
  for (const std::string& layer : own->second)
    if (layer == lower || sees(table, layer, lower, visited)) return true;
  return false;
}

TEST(Layering, TheLayersFormNoCircle) {
  const LayerTable table = parseTable(readAll(BRELLOW_LAYERS_FILE));
  ASSERT_GE(table.size(), 8u) << "cannot read " << BRELLOW_LAYERS_FILE;
  for (const auto& [layer, visible] : table) {
    EXPECT_FALSE(sees(table, layer, layer)) << layer << " sees itself through a circle";
    for (const std::string& lower : visible)
      EXPECT_TRUE(table.count(lower)) << layer << " sees " << lower << ", which is no layer";
  }
}

// The views' layers: every view draws a scene of the views layer, which sees only the seams;
// the settings window sits above the settings store and beneath the menu-bar item that owns
// it; the preview and the settings window know nothing of each other.
TEST(Layering, TheViewsLieBeneathEveryLayerThatDrawsAndSeeOnlyTheSeams) {
  const LayerTable table = parseTable(readAll(BRELLOW_LAYERS_FILE));
  ASSERT_TRUE(table.count("views")) << "cannot read " << BRELLOW_LAYERS_FILE;
  EXPECT_EQ(table.at("views"), (std::set<std::string>{"base", "platform"}));
  for (const char* drawing : {"preview", "settings_window", "menubar", "ui"})
    EXPECT_TRUE(sees(table, drawing, "views")) << drawing;
  EXPECT_TRUE(sees(table, "settings_window", "settings"));
  EXPECT_TRUE(sees(table, "menubar", "settings_window"));
  EXPECT_FALSE(sees(table, "settings_window", "menubar"));
  EXPECT_FALSE(sees(table, "settings_window", "preview"));
  EXPECT_FALSE(sees(table, "preview", "settings_window"));
}

TEST(Layering, EverySourceFileIncludesOnlyItsOwnAndLowerLayers) {
  const LayerTable table = parseTable(readAll(BRELLOW_LAYERS_FILE));
  ASSERT_GE(table.size(), 8u) << "cannot read " << BRELLOW_LAYERS_FILE;
  const fs::path source = BRELLOW_SOURCE_DIR;
  int files = 0;
  for (const char* top : {"src", "apps", "ui"}) {
    if (!fs::exists(source / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(source / top)) {
      const auto ext = entry.path().extension();
      if (ext != ".h" && ext != ".cpp") continue;
      const std::string relative = fs::relative(entry.path(), source / "src").generic_string();
      // Programs (apps/) sit on top of everything; ui/ sees what its own layer line says.
      std::string layer = std::string(top) == "src" ? layerOf(table, relative) : top;
      if (layer == "apps") continue;
      ++files;
      for (const std::string& v : violations(table, layer, readAll(entry.path())))
        ADD_FAILURE() << entry.path().string() << " (layer " << layer << ") " << v;
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace brellow
