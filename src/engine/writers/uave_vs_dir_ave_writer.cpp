/*
 * Pairs speed series with direction series and writes them as blocks over one common set of
 * records. UaveVsDirAveFile chooses the pairs, flattens them into a channel list for
 * ConcurrentRecords, and then reads both channels of each pair at the records found.
 */
#include "writers/uave_vs_dir_ave_writer.h"

#include "velantis2_graph_records.h"
#include "writers/graphsb_record_series.h"

namespace velantis::engine::writers {

bool HasSpeedDirectionFile(const RunData& run) {
  return run.config->Present(kSpeed) && run.config->Present(kDirection);
}

BinaryWriter UaveVsDirAveFile(const RunData& run) {
  const RunConfig& config = *run.config;
  const int a = config.Instruments(kSpeed);
  const int b = config.Instruments(kDirection);
  auto height = [&](int k) {
    // An instrument number outside the list of heights gives height 0.
    return k >= 1 && k <= static_cast<int>(config.heights.size()) ? config.heights[static_cast<size_t>(k - 1)] : 0.0f;
  };
  std::vector<std::pair<Channel, Channel>> pairs;
  // Three anemometers and three vanes give three blocks; three and two give one block of the two
  // references.
  if (a == b) {
    for (int k = 1; k <= a; ++k) pairs.push_back({{kSpeed, k}, {kDirection, k}});
  } else {
    pairs.push_back({{kSpeed, config.Reference(kSpeed)}, {kDirection, config.Reference(kDirection)}});
  }
  std::vector<Channel> channels;
  for (const auto& p : pairs) {
    channels.push_back(p.first);
    channels.push_back(p.second);
  }
  // One record list serves all blocks, so a gap in one paired channel drops the record from every
  // block.
  const std::vector<size_t> records = ConcurrentRecords(run, channels);

  exchange::SpeedDirectionFile f;
  f.anemometers = a;
  f.vanes = b;
  f.records = static_cast<int32_t>(records.size());
  for (const auto& p : pairs) {
    f.blocks.push_back({height(p.first.second), {ChannelAt(run, p.first, records), ChannelAt(run, p.second, records)}});
  }
  BinaryWriter file;
  exchange::WriteSpeedDirectionFile(file, f);
  return file;
}

}  // namespace velantis::engine::writers
