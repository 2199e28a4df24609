/*
 * Collects the records in which all instruments of one kind have a value, for comparing
 * anemometers and comparing vanes, and writes each set to its own file. Both builders filter
 * records by the reference speed and pass them to PutRecord; the writer at the end decides which
 * files the run gets and removes the others.
 */
#include "writers/instrument_comparison_writer.h"
#include "velantis2_graph_records.h"

#include <vector>

#include "writers/instrument_series.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

namespace {

// Entry i - 1 belongs to instrument i. An entry may be null, which PutRecord tests for.
std::vector<const float*> AllInstruments(const RunData& run, int q) {
  std::vector<const float*> series;
  for (int i = 1; i <= run.config->Instruments(q); ++i) series.push_back(InstrumentSeries(run, q, i));
  return series;
}

// Adds the values of every instrument of record r when all are there.
bool PutRecord(exchange::InstrumentRecords& out, const std::vector<const float*>& series, size_t r) {
  // All instruments are tested before any value is stored. Adding as it goes would leave columns
  // of unequal length after a gap, and values in one row would then come from different records.
  for (const float* s : series)
    if (s == nullptr || !IsValid(s[r])) return false;
  // Takes effect at the first accepted record only; until then there are no columns.
  out.columns.resize(series.size());
  for (size_t i = 0; i < series.size(); ++i) out.columns[i].push_back(series[i][r]);
  return true;
}

}  // namespace

BinaryWriter AnemometerComparisonBytes(const RunData& run) {
  const RunDerived& d = *run.derived;
  const int mainSector = SlotInteger(run, vesk_slot::kMainSector);
  const float calm = run.settings[vesk_slot::kCalmSpeed];
  BinaryWriter out;
  // The sector number leads the file. Without a main sector it is 0 and nothing follows, so a
  // reader must test it before reading on.
  out.Int32(mainSector > 0 ? mainSector : 0);
  if (mainSector <= 0) return out;
  const std::vector<const float*> speeds = AllInstruments(run, kSpeed);
  exchange::InstrumentRecords records;
  for (size_t r = 0; r < d.speed.size(); ++r) {
    // A speed equal to the calm limit is left out as well.
    if (d.sector[r] != mainSector || !IsValid(d.speed[r]) || d.speed[r] <= calm) continue;
    PutRecord(records, speeds, r);
  }
  exchange::WriteInstrumentRecords(out, records);
  return out;
}

BinaryWriter VaneComparisonBytes(const RunData& run) {
  const RunDerived& d = *run.derived;
  const std::vector<const float*> directions = AllInstruments(run, kDirection);
  exchange::InstrumentRecords records;
  for (size_t r = 0; r < d.speed.size(); ++r) {
    // The limit here is fixed and strict: 4.0 m/s is left out, 4.1 is kept. All sectors count.
    if (!IsValid(d.speed[r]) || d.speed[r] <= 4.0f) continue;
    PutRecord(records, directions, r);
  }
  BinaryWriter out;
  exchange::WriteInstrumentRecords(out, records);
  return out;
}

void WriteInstrumentComparisonFiles(const RunData& run, const std::filesystem::path& folder) {
  const RunConfig& c = *run.config;
  const bool anemometers = c.Instruments(kSpeed) > 1;
  if (anemometers) {
    WriteBinaryFile(folder / exchange_file::kAnemometerComparison, AnemometerComparisonBytes(run));
  } else {
    RemoveStaleFile(folder / exchange_file::kAnemometerComparison);
  }
  // The vane file also depends on there being two anemometers: a run with two vanes and one
  // anemometer does not get it.
  if (anemometers && c.Instruments(kDirection) >= 2) {
    WriteBinaryFile(folder / exchange_file::kVaneComparison, VaneComparisonBytes(run));
  } else {
    RemoveStaleFile(folder / exchange_file::kVaneComparison);
  }
}

}  // namespace velantis::engine::writers
