/*
 * Gathers the run's layout and measured series and hands them to the shared record-series writer.
 * The header describes the quantities by record slot, whereas the channels follow in quantity
 * order, so a reader has to match the two through the slot's quantity number.
 */
#include "writers/series_file_writer.h"

#include "velantis2_graph_records.h"

#include "writers/instrument_series.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

BinaryWriter SeriesFileBytes(const RunData& run) {
  const RunConfig& c = *run.config;
  const RecordStore& store = *run.store;
  exchange::RecordSeriesHeader h;
  h.maxLevels = store.maxLevels;
  h.timeStepSeconds = run.summary ? run.summary->timeStepSeconds : 0;
  for (int slot = 1; slot <= c.quantityCount; ++slot) {
    int quantity = 0;
    int instruments = 0;
    // Inverts position, which maps a quantity to its slot; a slot that no quantity claims is
    // written as quantity 0 with 0 instruments.
    for (int q = 1; q <= kMeasuredQuantities; ++q) {
      if (c.position[q] == slot) {
        quantity = q;
        instruments = c.instrumentCount[q];
      }
    }
    h.slotQuantity.push_back(quantity);
    h.slotInstruments.push_back(instruments);
  }
  for (int j = 0; j < c.instrumentCount[kSpeed]; ++j) {
    // An instrument without a configured height gets 0, which keeps one height per anemometer.
    h.heights.push_back(std::size_t(j) < c.heights.size() ? c.heights[std::size_t(j)] : 0.0f);
  }
  std::vector<const float*> channels;  // nullptr: an instrument without a series
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    // An instrument without a series keeps its place as a null pointer, since dropping it would
    // shift the channels after it.
    for (int k = 1; k <= c.instrumentCount[q]; ++k) channels.push_back(InstrumentSeries(run, q, k));
  }
  BinaryWriter b;
  exchange::WriteRecordSeriesFile(b, h, store.time, static_cast<int32_t>(channels.size()),
                                  [&](int32_t channel, int32_t r) {
                                    const float* series = channels[static_cast<std::size_t>(channel)];
                                    // A null channel becomes a full block of missing values.
                                    return series ? series[r] : kMissing;
                                  });
  return b;
}

void WriteSeriesFile(const RunData& run, const std::filesystem::path& folder) {
  WriteBinaryFile(folder / exchange_file::kTimeSeries, SeriesFileBytes(run));
}

}  // namespace velantis::engine::writers
