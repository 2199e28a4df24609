#include "writers/shear_speed_writer.h"

namespace velantis::engine::writers {

BinaryBuffer ShearSpeedBytes(const RunData& run) {
  const RunDerived& d = *run.derived;
  BinaryBuffer out;
  for (size_t r = 0; r < d.speed.size() && r < d.alpha.size(); ++r) {
    if (!IsValid(d.speed[r]) || !IsValid(d.alpha[r])) continue;
    out.PutSingle(d.speed[r]);
    out.PutSingle(d.alpha[r]);
  }
  return out;
}

void WriteShearSpeedFile(const RunData& run, const std::filesystem::path& folder) {
  if (run.config->Instruments(kSpeed) > 1) {
    WriteBinaryFile(folder / "ws1.bin", ShearSpeedBytes(run));
  } else {
    RemoveStaleFile(folder / "ws1.bin");
  }
}

}  // namespace velantis::engine::writers
