/*
 * Pairs each record's reference speed with its shear exponent and writes the pairs in record
 * order, provided the run has more than one anemometer.
 */
#include "writers/shear_speed_writer.h"
#include "velantis2_graph_records.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

BinaryWriter ShearSpeedBytes(const RunData& run) {
  const RunDerived& d = *run.derived;
  exchange::PointList points;
  // Stops at the shorter series, so an empty alpha gives no points.
  for (size_t r = 0; r < d.speed.size() && r < d.alpha.size(); ++r) {
    if (!IsValid(d.speed[r]) || !IsValid(d.alpha[r])) continue;
    points.Add(d.speed[r], d.alpha[r]);
  }
  BinaryWriter out;
  exchange::WritePoints(out, points);
  return out;
}

void WriteShearSpeedFile(const RunData& run, const std::filesystem::path& folder) {
  if (run.config->Instruments(kSpeed) > 1) {
    WriteBinaryFile(folder / exchange_file::kShearBySpeed, ShearSpeedBytes(run));
  } else {
    // Keeps a file from an earlier run in this folder from being taken for this run's result.
    RemoveStaleFile(folder / exchange_file::kShearBySpeed);
  }
}

}  // namespace velantis::engine::writers
