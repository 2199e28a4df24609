#include <vector>

#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WriteConcurrentSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  std::vector<uint32_t> refIndex, targetIndex;
  refIndex.reserve(run.pairs.size());
  targetIndex.reserve(run.pairs.size());
  for (const CorrPair& p : run.pairs) refIndex.push_back(p.ref), targetIndex.push_back(p.target);
  BinaryOutput out;
  out.Int(run.shiftSeconds);  // lead: the target's time shift in seconds
  out.Int(static_cast<int32_t>(run.pairs.size()));
  if (!run.pairs.empty()) {
    AppendSeriesBlock(out, run.ref, refIndex, run.ref.hasSdv, run.ref.hasGust);
    AppendSeriesBlock(out, run.target, targetIndex, run.target.hasSdv, run.target.hasGust);
  }
  out.Save(file);
}

}  // namespace velantis::engine::correlation
