// Speed of the data-file reader on a generated met-mast year (bytes per second of file text).
#include <benchmark/benchmark.h>

#include "data_parser.h"
#include "workbook/sample_data.h"

namespace {

using namespace velantis::engine;

// Measures how fast ParseDataText turns one generated mast year, held in memory, into staged
// records. SampleConfig describes the column layout of that text and the period to analyse; the
// text and the configuration are built once, before the timed loop, so generating them costs no
// measured time.
RunConfig SampleConfig() {
  RunConfig c;
  c.quantityCount = 9;
  c.position[kSpeed] = 1;
  c.position[kDirection] = 2;
  c.position[kSpeedSdv] = 3;
  c.position[kTemperature] = 4;
  c.position[kGust] = 5;
  c.position[kPressure] = 6;
  c.position[kHumidity] = 7;
  c.extraPosition = 8;
  c.productionPosition = 9;
  c.analysisStart = {2021, 1, 1, 0, 0, 0};
  c.analysisEnd = {2021, 12, 31, 23, 50, 0};
  c.maxLevels = 3;
  c.fileCount = 1;
  DataFileSpec f;
  // Each inner list is one instrument, so speed has three, in columns 3, 4 and 5.
  f.columns[kSpeed] = {{3}, {4}, {5}};
  f.columns[kSpeedSdv] = {{6}, {7}, {8}};
  f.columns[kGust] = {{9}, {10}, {11}};
  f.columns[kDirection] = {{13}, {12}};
  f.columns[kTemperature] = {{14}};
  f.columns[kPressure] = {{15}};
  f.columns[kHumidity] = {{16}};
  f.timeColumn = 2;
  f.dateColumn = 1;
  f.linesToSkip = 1;
  c.files.push_back(f);
  // Counts come from the column lists: direction has two instruments, so its count is 2 and its
  // reference 1; a quantity without columns gets 0 for both.
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    c.instrumentCount[q] = static_cast<int>(f.columns[q].size());
    c.referenceInstrument[q] = c.instrumentCount[q] > 0 ? 1 : 0;
  }
  c.heights = {40, 60, 80};
  return c;
}

void BM_ParseMastYear(benchmark::State& state) {
  const std::string text = velantis::GenerateMastYear();
  const RunConfig config = SampleConfig();
  for (auto _ : state) {
    // New output objects for each pass keep records from piling up across iterations.
    StagedRecords staged;
    ParseCounters counters;
    RunLog log;
    ParseFailure failure;
    const bool ok = ParseDataText(text, 1, config, {}, staged, counters, log, failure);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(staged.time.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseMastYear)->Unit(benchmark::kMillisecond);

}  // namespace
