// The settings window's layout: one frame of each tab, and of the blacklist tab with lists of
// growing length (only the rows in view are built, so its cost should not follow the list), on
// the estimated text metrics (a Qt host measures with Qt's).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/estimated_text_metrics.h"
#include "settings_window/settings_scene.h"

namespace {

using namespace brellow;

class NoApplications final : public ApplicationLookup {
 public:
  ApplicationEntry lookup(const std::string& bundleId) override { return {bundleId, nullptr}; }
};

void BM_LayoutTab(benchmark::State& state) {
  const auto tab = static_cast<SettingsTab>(state.range(0));
  const std::vector<std::string> blacklist = {"com.apple.Safari", "com.apple.Notes"};
  SettingsModel model;
  model.blacklist = &blacklist;
  SettingsViewState view;
  view.selectedTab = tab;
  NoApplications applications;
  for (auto _ : state) {
    SettingsScene scene =
        layoutSettingsWindow(model, view, applications, EstimatedTextMetrics::instance());
    benchmark::DoNotOptimize(scene.items.data());
  }
  state.SetLabel(std::string(rawValue(tab)));
}
BENCHMARK(BM_LayoutTab)->DenseRange(0, 4);

void BM_LayoutBlacklist(benchmark::State& state) {
  std::vector<std::string> blacklist;
  for (int i = 0; i < state.range(0); ++i)
    blacklist.push_back("com.example.app" + std::to_string(i));
  SettingsModel model;
  model.blacklist = &blacklist;
  SettingsViewState view;
  view.selectedTab = SettingsTab::blacklist;
  view.scrollOffset = 1e9;  // at the end of the list
  NoApplications applications;
  for (auto _ : state) {
    SettingsScene scene =
        layoutSettingsWindow(model, view, applications, EstimatedTextMetrics::instance());
    benchmark::DoNotOptimize(scene.items.data());
  }
}
BENCHMARK(BM_LayoutBlacklist)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
