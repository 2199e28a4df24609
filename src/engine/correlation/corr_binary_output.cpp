#include "correlation/corr_binary_output.h"

#include "writers/whole_file_output.h"

namespace velantis::engine::correlation {

void BinaryOutput::Save(const std::filesystem::path& file) const { writers::WriteWholeFile(file, bytes_); }

void AppendSiteHeader(BinaryOutput& out, const CorrSeries& s, int32_t stepSeconds) {
  out.Int(1);            // Flag1: format of the block (1 = the layout of this engine)
  out.Int(stepSeconds);  // Flag2: time step of the block in seconds
  out.Int(s.hasSdv ? 1 : 0);
  out.Int(s.hasGust ? 1 : 0);
}

void AppendSeriesBlock(BinaryOutput& out, const CorrSeries& s, const std::vector<uint32_t>& index, bool withSdv,
                       bool withGust, int32_t timeShift) {
  const bool all = index.empty();
  const size_t n = all ? s.size() : index.size();
  const auto at = [&](size_t k) { return all ? k : static_cast<size_t>(index[k]); };
  for (size_t k = 0; k < n; ++k) out.Value(s.speed[at(k)]);
  for (size_t k = 0; k < n; ++k) out.Value(s.direction[at(k)]);
  if (withSdv)
    for (size_t k = 0; k < n; ++k) out.Value(s.Sdv(at(k)));
  if (withGust)
    for (size_t k = 0; k < n; ++k) out.Value(s.Gust(at(k)));
  for (size_t k = 0; k < n; ++k) out.Int(s.time[at(k)] - timeShift);
}

}  // namespace velantis::engine::correlation
