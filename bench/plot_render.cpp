// Graph pictures of one point per data record: a tower-shadow polar scatter and an x-y series
// of a year of 10-minute records, written as PNG files.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "pictures/graph_model.h"

namespace {

std::filesystem::path BenchFolder() {
  const auto dir = std::filesystem::temp_directory_path() / "velantis_bench_plot";
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_PolarScatter(benchmark::State& state) {
  velantis::PolarGraph g;
  g.picture_folder = BenchFolder();
  g.compass_orientation = true;
  g.y_scale = {velantis::kScaleFixedBoth, 0.4, 1.2, true, 0.2, 0.05};
  g.plotting_style = velantis::kPlotPoints;
  const int n = static_cast<int>(state.range(0));
  g.SetPoints(n);
  for (int i = 0; i < n; ++i) g.SetPoint(0, i, float((i * 7919) % 3600) / 10.0f, 0.9f + 0.1f * std::sin(0.37f * i));
  g.export_width = 600;
  g.export_height = 600;
  g.export_file = "bench_polar.png";
  for (auto _ : state) g.Command(velantis::kCommandWritePicture);
}
BENCHMARK(BM_PolarScatter)->Arg(52560)->Unit(benchmark::kMillisecond);

void BM_XyLine(benchmark::State& state) {
  velantis::XyGraph g;
  g.picture_folder = BenchFolder();
  const int n = static_cast<int>(state.range(0));
  g.SetPoints(n);
  g.SetMissingMarks(velantis::kMissingPoint);
  for (int i = 0; i < n; ++i) g.SetPoint(0, i, float(i), i % 97 == 0 ? velantis::kMissingPoint : std::sin(0.001f * i));
  g.export_width = 1300;
  g.export_height = 600;
  g.export_file = "bench_xy.png";
  for (auto _ : state) g.Command(velantis::kCommandWritePicture);
}
BENCHMARK(BM_XyLine)->Arg(52560)->Unit(benchmark::kMillisecond);

// A scatter of a year of records (standard deviation against mean speed, say): one marker each.
void BM_XyScatter(benchmark::State& state) {
  velantis::XyGraph g;
  g.picture_folder = BenchFolder();
  g.plotting_style = velantis::kPlotPoints;
  const int n = static_cast<int>(state.range(0));
  g.SetPoints(n);
  for (int i = 0; i < n; ++i) {
    const float u = float((i * 7919) % 2000) / 100.0f;
    g.SetPoint(0, i, u, 0.1f * u + 0.4f * std::sin(0.37f * i) + 0.5f);
  }
  g.export_width = 1000;
  g.export_height = 700;
  g.export_file = "bench_xy_scatter.png";
  for (auto _ : state) g.Command(velantis::kCommandWritePicture);
}
BENCHMARK(BM_XyScatter)->Arg(52560)->Unit(benchmark::kMillisecond);

}  // namespace
