// belvanne on the generated sample pair (met mast 80 m against the second site), 10-minute
// records, one year and ten years, with a time-shift search of +-12 hours.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "correlation/corr_series_file.h"
#include "velantis2.h"
#include "workbook/sample_data.h"

namespace {

using velantis::engine::correlation::CorrSeries;

// Times belvanne on generated ten-minute series for a mast and a second site. Prepare generates
// the years one at a time, joins them with Append and writes both series and an ini file into a
// temporary folder; the benchmark then points the library at that folder and calls belvanne on
// buffers allocated before the timed loop. The folder has to outlive the last call, so it is
// removed after the loop. Append takes hasSdv and hasGust from the latest part, so the last year
// decides them for the whole series.
void Append(CorrSeries& all, const CorrSeries& part) {
  all.time.insert(all.time.end(), part.time.begin(), part.time.end());
  all.speed.insert(all.speed.end(), part.speed.begin(), part.speed.end());
  all.direction.insert(all.direction.end(), part.direction.begin(), part.direction.end());
  all.sdv.insert(all.sdv.end(), part.sdv.begin(), part.sdv.end());
  all.gust.insert(all.gust.end(), part.gust.begin(), part.gust.end());
  all.hasSdv = part.hasSdv;
  all.hasGust = part.hasGust;
}

std::filesystem::path Prepare(int years) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("velantis-bench-corr-" + std::to_string(::getpid()) + "-" + std::to_string(years));
  std::filesystem::create_directories(folder);
  CorrSeries ref, target;
  for (int y = 0; y < years; ++y) {
    velantis::SampleDataOptions o;
    o.year = 2011 + y;
    // The seed follows the year, so 2011 uses seed 2011 in the one-year and the ten-year run
    // alike.
    o.seed = static_cast<uint64_t>(o.year);
    CorrSeries r, t;
    velantis::engine::correlation::ReadSeriesBytes(velantis::GenerateMastSeries(o), r);
    velantis::engine::correlation::ReadSeriesBytes(velantis::GenerateSecondSite(o), t);
    Append(ref, r);
    Append(target, t);
  }
  velantis::engine::correlation::WriteSeriesFile(folder / "ref.bin", ref, 600);
  velantis::engine::correlation::WriteSeriesFile(folder / "target.bin", target, 600);
  std::string ini = "4.37,\"bench\",0,0\r\n12\r\n7,\"ref.bin\"\r\n10,\"target.bin\"\r\n1,\"0\"\r\n8,\"pred.txt\"\r\n";
  // Both ends of the loop count, giving 1001 zero lines, as many as the settings array s has
  // slots.
  for (int k = 0; k <= 1000; ++k) ini += "0\r\n";
  std::ofstream(folder / "Belvanne.Ini", std::ios::binary) << ini;
  return folder;
}

void BM_BelvanneSamplePair(benchmark::State& state) {
  const auto folder = Prepare(static_cast<int>(state.range(0)));
  std::vector<float> results(7 * 3 * 41 * 66), bySector(results.size()), binLimits(41), v1(64), v2(64), limits(65);
  std::vector<int32_t> flags(128);
  const float w = 360.0f / 16;
  limits[0] = 360 - w / 2;
  // Limits lie half a sector either side of each centre: with w = 22.5, limits[0] is 348.75,
  // limits[1] 11.25 and limits[15] 326.25. Sector 0 spans north, and limits[16] repeats limits[0]
  // to close the circle.
  for (int k = 1; k < 16; ++k) limits[static_cast<size_t>(k)] = (static_cast<float>(k) - 0.5f) * w;
  limits[16] = limits[0];
  const int32_t sixtyFour = 64, forty = 40;
  velantis2_set_working_folder(folder.c_str());
  for (auto _ : state) {
    std::vector<float> s(1001, 0.0f);
    s[0] = 1, s[2] = 20, s[3] = 1, s[4] = 16, s[5] = 999.999f, s[6] = 1, s[7] = 4, s[9] = 2, s[12] = 6, s[14] = 24;
    // Starting at -1 makes a call that leaves the code unwritten count as an error.
    int32_t code = -1;
    belvanne(results.data(), bySector.data(), limits.data(), binLimits.data(), flags.data(), &sixtyFour, &forty,
             s.data(), v1.data(), v2.data(), &code);
    if (code != 0) state.SkipWithError(("belvanne result code " + std::to_string(code)).c_str());
    state.counters["concurrent"] = results[6];
  }
  velantis2_set_working_folder(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BelvanneSamplePair)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
