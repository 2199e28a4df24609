/*
 * Writes the paired records of both sites to one binary file. The pairs are split into two index
 * lists of equal length and order, so that entry k of one list and entry k of the other belong
 * together.
 */
#include <vector>

#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WriteConcurrentSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  std::vector<uint32_t> refIndex, targetIndex;
  refIndex.reserve(run.pairs.size());
  targetIndex.reserve(run.pairs.size());
  for (const CorrPair& p : run.pairs) refIndex.push_back(p.ref), targetIndex.push_back(p.target);
  exchange::ConcurrentSeriesFile f;
  f.lead = run.shiftSeconds;  // the target's time shift in seconds
  f.ref = SeriesRecordsOf(run.ref, refIndex);
  f.target = SeriesRecordsOf(run.target, targetIndex);
  BinaryWriter out;
  exchange::WriteConcurrentSeriesFile(out, f, SiteHeader(run.ref, run.commonStepSeconds),
                                      SiteHeader(run.target, run.commonStepSeconds));
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
