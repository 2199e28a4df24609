#include "writers/usdv_vs_u_writer.h"

#include "writers/graphsb_record_series.h"

namespace velantis::engine::writers {

bool HasSpeedSdvFile(const RunData& run) { return run.config->Present(kSpeed) && run.config->Present(kSpeedSdv); }

BinaryWriter UsdvVsUFile(const RunData& run) {
  const int a = run.config->Instruments(kSpeed);
  const int sdvs = run.config->Instruments(kSpeedSdv);
  std::vector<Channel> channels;
  for (int k = 1; k <= a; ++k) {
    channels.push_back({kSpeed, k});
    if (k <= sdvs) channels.push_back({kSpeedSdv, k});
  }
  const std::vector<size_t> records = ConcurrentRecords(run, channels);
  BinaryWriter file;
  file.Int32(a);
  file.Int32(static_cast<int32_t>(records.size()));
  for (int k = 1; k <= a; ++k) {
    file.Singles(ChannelAt(run, {kSpeed, k}, records));
    file.Singles(ChannelAt(run, {kSpeedSdv, k <= sdvs ? k : 1}, records));
  }
  return file;
}

}  // namespace velantis::engine::writers
