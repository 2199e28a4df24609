/*
 * Sorts the values of the paired records into parallel reference and target lists, overall and per
 * reference sector, and writes them as one binary file. The tests in the loop get stricter step by
 * step, so speed and direction lists can differ in length, and an index matches only between the
 * two lists of one pair.
 */
#include <vector>

#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WriteSyncUdirFile(const std::filesystem::path& file, const CorrRun& run) {
  const int n = run.config->sectorCount;
  const float calm = run.config->calm;
  exchange::ConcurrentSpeedDirectionFile f;
  std::vector<float>& ur = f.speed.ref, &ut = f.speed.target, &dr = f.direction.ref, &dt = f.direction.target;
  std::vector<std::vector<float>> sur(static_cast<size_t>(n) + 1), sut(sur.size()), sdr(sur.size()), sdt(sur.size());
  for (const CorrPair& p : run.pairs) {
    const float a = run.ref.speed[p.ref], b = run.target.speed[p.target];
    if (!Valid(a) || !Valid(b)) continue;
    ur.push_back(a), ut.push_back(b);
    // Calm pairs stay in the overall speed lists but enter no sector or direction list.
    if (a <= calm || b <= calm) continue;
    const float da = run.ref.direction[p.ref], db = run.target.direction[p.target];
    const size_t s = static_cast<size_t>(run.Sector(da));
    if (s > 0) sur[s].push_back(a), sut[s].push_back(b);
    if (!Valid(da) || !Valid(db)) continue;
    dr.push_back(da), dt.push_back(db);
    if (s > 0) sdr[s].push_back(da), sdt[s].push_back(db);
  }
  for (size_t s = 1; s <= static_cast<size_t>(n); ++s) {
    f.sectorSpeed.push_back({std::move(sur[s]), std::move(sut[s])});
    f.sectorDirection.push_back({std::move(sdr[s]), std::move(sdt[s])});
  }
  BinaryWriter out;
  exchange::WriteConcurrentSpeedDirectionFile(out, f);
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
