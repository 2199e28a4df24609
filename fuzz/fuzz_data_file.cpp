// The reader of measurement data files, with the layout of the sample met-mast file.
#include <cmath>

#include "data_parser.h"
#include "fuzz_support.h"

namespace {

using namespace velantis::engine;

RunConfig MastConfig() {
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
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    c.instrumentCount[q] = static_cast<int>(f.columns[q].size());
    c.referenceInstrument[q] = c.instrumentCount[q] > 0 ? 1 : 0;
  }
  c.heights = {40, 60, 80};
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const RunConfig config = MastConfig();
  // The first byte picks the date form of the file (day first, month first, day of year, ...).
  RunConfig c = config;
  std::string_view text = velantis::fuzz::AsText(data, size);
  if (!text.empty()) {
    c.files[0].dateFormat = static_cast<int32_t>(static_cast<uint8_t>(text[0]) % 5);
    c.files[0].timeFormat = static_cast<int32_t>((static_cast<uint8_t>(text[0]) / 5) % 2);
    text.remove_prefix(1);
  }
  StagedRecords staged;
  ParseCounters counters;
  RunLog log;
  ParseFailure failure;
  ParseDataText(text, 1, c, ParseOptions{}, staged, counters, log, failure);
  for (const auto& channel : staged.channels)
    for (float v : channel)
      if (std::isinf(v)) __builtin_trap();  // a value beyond the float range must never be kept
  return 0;
}
