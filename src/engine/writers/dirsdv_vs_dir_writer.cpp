/*
 * Pairs each direction channel with the control signal A of the same number and writes their
 * series over one shared list of records, so a position means the same record in every series.
 */
#include "writers/dirsdv_vs_dir_writer.h"

#include <algorithm>

#include "velantis2_graph_records.h"
#include "writers/graphsb_record_series.h"

namespace velantis::engine::writers {

BinaryWriter DirSdvVsDirFile(const RunData& run) {
  const RunConfig& config = *run.config;
  const int v = std::min(config.Instruments(kDirection), config.Instruments(kControlA));
  // A reference without a pair gives way to vane 1: with 3 direction and 2 control instruments, v
  // is 2 and reference 3 becomes 1.
  const int reference = config.Reference(kDirection) <= v ? config.Reference(kDirection) : 1;
  std::vector<Channel> channels;
  for (int k = 1; k <= v; ++k) {
    channels.push_back({kDirection, k});
    channels.push_back({kControlA, k});
  }
  const std::vector<size_t> records = ConcurrentRecords(run, channels, true);

  exchange::DirectionSdvFile f;
  f.referenceVane = reference;
  f.records = static_cast<int32_t>(records.size());
  f.referenceSpeed = SeriesAt(run.derived->speed, records);
  // With no pairs there is no channel to read, so zeros keep the series at the record count.
  f.referenceSdv = v >= 1 ? ChannelAt(run, {kControlA, reference}, records) : std::vector<float>(records.size(), 0.0f);
  for (int k = 1; k <= v; ++k) {
    f.vanes.push_back({ChannelAt(run, {kDirection, k}, records), ChannelAt(run, {kControlA, k}, records)});
  }
  BinaryWriter file;
  exchange::WriteDirectionSdvFile(file, f);
  return file;
}

}  // namespace velantis::engine::writers
