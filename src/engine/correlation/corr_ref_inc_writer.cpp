/*
 * Copies both sites of a run, each with a header built from the common time step, into one
 * exchange structure and writes it as a single binary file.
 */
#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WriteCommonSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  exchange::CommonSeriesFile f;
  f.lead = run.commonStepSeconds;
  f.ref = {SiteHeader(run.ref, run.commonStepSeconds), SeriesRecordsOf(run.ref)};
  f.target = {SiteHeader(run.target, run.commonStepSeconds), SeriesRecordsOf(run.target)};
  BinaryWriter out;
  exchange::WriteCommonSeriesFile(out, f);
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
