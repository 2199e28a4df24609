#include "writers/dirsdv_vs_dir_writer.h"

#include <algorithm>

#include "writers/graphsb_record_series.h"

namespace velantis::engine::writers {

BinaryWriter DirSdvVsDirFile(const RunData& run) {
  const RunConfig& config = *run.config;
  const int v = std::min(config.Instruments(kDirection), config.Instruments(kControlA));
  const int reference = config.Reference(kDirection) <= v ? config.Reference(kDirection) : 1;
  std::vector<Channel> channels;
  for (int k = 1; k <= v; ++k) {
    channels.push_back({kDirection, k});
    channels.push_back({kControlA, k});
  }
  const std::vector<size_t> records = ConcurrentRecords(run, channels, true);

  BinaryWriter file;
  file.Int32(v);
  file.Int32(reference);
  file.Int32(static_cast<int32_t>(records.size()));
  file.Singles(SeriesAt(run.derived->speed, records));
  file.Singles(v >= 1 ? ChannelAt(run, {kControlA, reference}, records) : std::vector<float>(records.size(), 0.0f));
  for (int k = 1; k <= v; ++k) {
    file.Singles(ChannelAt(run, {kDirection, k}, records));
    file.Singles(ChannelAt(run, {kControlA, k}, records));
  }
  return file;
}

}  // namespace velantis::engine::writers
