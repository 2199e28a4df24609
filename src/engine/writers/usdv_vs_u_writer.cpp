/*
 * Writes speed and speed SDV of each anemometer over one common set of records. UsdvVsUFile first
 * lists the channels that must be valid together, then reads each anemometer's two series at the
 * records found.
 */
#include "writers/usdv_vs_u_writer.h"

#include "velantis2_graph_records.h"
#include "writers/graphsb_record_series.h"

namespace velantis::engine::writers {

bool HasSpeedSdvFile(const RunData& run) { return run.config->Present(kSpeed) && run.config->Present(kSpeedSdv); }

BinaryWriter UsdvVsUFile(const RunData& run) {
  const int a = run.config->Instruments(kSpeed);
  const int sdvs = run.config->Instruments(kSpeedSdv);
  std::vector<Channel> channels;
  for (int k = 1; k <= a; ++k) {
    channels.push_back({kSpeed, k});
    // An anemometer without an SDV instrument of its own requires only its speed.
    if (k <= sdvs) channels.push_back({kSpeedSdv, k});
  }
  const std::vector<size_t> records = ConcurrentRecords(run, channels);
  exchange::SpeedSdvFile f;
  f.records = static_cast<int32_t>(records.size());
  for (int k = 1; k <= a; ++k) {
    // Beyond the last SDV instrument, the series of instrument 1 is used: with 3 anemometers and 2
    // SDVs, anemometer 3 gets SDV 1.
    f.anemometers.push_back({ChannelAt(run, {kSpeed, k}, records), ChannelAt(run, {kSpeedSdv, k <= sdvs ? k : 1}, records)});
  }
  BinaryWriter file;
  exchange::WriteSpeedSdvFile(file, f);
  return file;
}

}  // namespace velantis::engine::writers
