#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WriteInitialSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  BinaryOutput out;
  out.Int(0);  // lead: 0 = the series as read
  out.Int(static_cast<int32_t>(run.refInitial.size()));
  AppendSiteHeader(out, run.refInitial, run.refStepSeconds);
  AppendSeriesBlock(out, run.refInitial, {}, run.refInitial.hasSdv, run.refInitial.hasGust);
  out.Int(static_cast<int32_t>(run.targetInitial.size()));
  AppendSiteHeader(out, run.targetInitial, run.targetStepSeconds);
  AppendSeriesBlock(out, run.targetInitial, {}, run.targetInitial.hasSdv, run.targetInitial.hasGust);
  out.Save(file);
}

}  // namespace velantis::engine::correlation
