/*
 * Writes the reference and target series as first read, each with its own time step rather than
 * the common one; the default index makes SeriesRecordsOf copy every record.
 */
#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WriteInitialSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  exchange::InitialSeriesFile f;
  f.lead = 0;  // the series as read
  f.ref = {SiteHeader(run.refInitial, run.refStepSeconds), SeriesRecordsOf(run.refInitial)};
  f.target = {SiteHeader(run.targetInitial, run.targetStepSeconds), SeriesRecordsOf(run.targetInitial)};
  BinaryWriter out;
  exchange::WriteInitialSeriesFile(out, f);
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
