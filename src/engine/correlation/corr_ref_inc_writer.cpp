#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WriteCommonSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  BinaryOutput out;
  out.Int(run.commonStepSeconds);  // lead: the common time step in seconds
  AppendSiteHeader(out, run.ref, run.commonStepSeconds);
  AppendSiteHeader(out, run.target, run.commonStepSeconds);
  out.Int(static_cast<int32_t>(run.ref.size()));
  AppendSeriesBlock(out, run.ref, {}, run.ref.hasSdv, run.ref.hasGust);
  out.Int(static_cast<int32_t>(run.target.size()));
  AppendSeriesBlock(out, run.target, {}, run.target.hasSdv, run.target.hasGust);
  out.Save(file);
}

}  // namespace velantis::engine::correlation
