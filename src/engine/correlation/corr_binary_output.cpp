/*
 * Turns a correlation series into the exchange structures of the binary files: a header with flags
 * and time step, and parallel record arrays.
 */
#include "correlation/corr_binary_output.h"

namespace velantis::engine::correlation {

exchange::SeriesSiteHeader SiteHeader(const CorrSeries& s, int32_t stepSeconds) {
  exchange::SeriesSiteHeader h;
  h.Flag1 = 1;  // the layout of this engine
  h.Flag2 = stepSeconds;
  h.HasSdv = s.hasSdv ? 1 : 0;
  h.HasGust = s.hasGust ? 1 : 0;
  return h;
}

exchange::SeriesRecords SeriesRecordsOf(const CorrSeries& s, const std::vector<uint32_t>& index) {
  // An empty index selects the whole series, so a selection without records cannot be expressed
  // here. The sdv and gust arrays stay empty when the series lacks them.
  const bool all = index.empty();
  const size_t n = all ? s.size() : index.size();
  exchange::SeriesRecords r;
  r.speed.reserve(n);
  r.direction.reserve(n);
  r.packedTimes.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const size_t i = all ? k : static_cast<size_t>(index[k]);
    r.speed.push_back(s.speed[i]);
    r.direction.push_back(s.direction[i]);
    if (s.hasSdv) r.sdv.push_back(s.Sdv(i));
    if (s.hasGust) r.gust.push_back(s.Gust(i));
    r.packedTimes.push_back(s.time[i]);
  }
  return r;
}

}  // namespace velantis::engine::correlation
