#include "writers/series_file_writer.h"

#include "writers/instrument_series.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

BinaryWriter SeriesFileBytes(const RunData& run) {
  const RunConfig& c = *run.config;
  const RecordStore& store = *run.store;
  const std::size_t n = store.size();
  int channels = 0;
  for (int q = 1; q <= kMeasuredQuantities; ++q) channels += c.instrumentCount[q] > 0 ? c.instrumentCount[q] : 0;

  BinaryWriter b;
  b.Int32(1);
  b.Int32(static_cast<int32_t>(n));
  b.Int32(channels);
  b.Int32(c.quantityCount);
  b.Int32(store.maxLevels);
  b.Int32(run.summary ? run.summary->timeStepSeconds : 0);
  b.Int32(0);
  for (int slot = 1; slot <= c.quantityCount; ++slot) {
    int quantity = 0;
    for (int q = 1; q <= kMeasuredQuantities; ++q) {
      if (c.position[q] == slot) quantity = q;
    }
    b.Int32(quantity);
  }
  for (int slot = 1; slot <= c.quantityCount; ++slot) {
    int instruments = 0;
    for (int q = 1; q <= kMeasuredQuantities; ++q) {
      if (c.position[q] == slot) instruments = c.instrumentCount[q];
    }
    b.Int32(instruments);
  }
  for (int j = 0; j < c.instrumentCount[kSpeed]; ++j) {
    b.Single(std::size_t(j) < c.heights.size() ? c.heights[std::size_t(j)] : 0.0f);
  }
  for (const int32_t t : store.time) b.Int32(t);
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    for (int k = 1; k <= c.instrumentCount[q]; ++k) {
      const float* series = InstrumentSeries(run, q, k);
      for (std::size_t r = 0; r < n; ++r) b.Single(series ? series[r] : kMissing);
    }
  }
  b.Int32(static_cast<int32_t>(n));
  return b;
}

void WriteSeriesFile(const RunData& run, const std::filesystem::path& folder) {
  WriteBinaryFile(folder / exchange_file::kTimeSeries, SeriesFileBytes(run));
}

}  // namespace velantis::engine::writers
