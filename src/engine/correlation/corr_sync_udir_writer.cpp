#include <vector>

#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

namespace {

void AppendPairs(BinaryWriter& out, const std::vector<float>& a, const std::vector<float>& b, bool always) {
  out.Int32(static_cast<int32_t>(a.size()));
  if (a.empty() && !always) return;
  for (float v : a) out.Single(exchange::MarkedValue(v));
  for (float v : b) out.Single(exchange::MarkedValue(v));
}

}  // namespace

void WriteSyncUdirFile(const std::filesystem::path& file, const CorrRun& run) {
  const int n = run.config->sectorCount;
  const float calm = run.config->calm;
  std::vector<float> ur, ut, dr, dt;
  std::vector<std::vector<float>> sur(static_cast<size_t>(n) + 1), sut(sur.size()), sdr(sur.size()), sdt(sur.size());
  for (const CorrPair& p : run.pairs) {
    const float a = run.ref.speed[p.ref], b = run.target.speed[p.target];
    if (!Valid(a) || !Valid(b)) continue;
    ur.push_back(a), ut.push_back(b);
    if (a <= calm || b <= calm) continue;
    const float da = run.ref.direction[p.ref], db = run.target.direction[p.target];
    const size_t s = static_cast<size_t>(run.Sector(da));
    if (s > 0) sur[s].push_back(a), sut[s].push_back(b);
    if (!Valid(da) || !Valid(db)) continue;
    dr.push_back(da), dt.push_back(db);
    if (s > 0) sdr[s].push_back(da), sdt[s].push_back(db);
  }
  BinaryWriter out;
  out.Int32(n);  // lead: the sector count of the blocks that follow
  AppendPairs(out, ur, ut, true);
  AppendPairs(out, dr, dt, true);
  for (size_t s = 1; s <= static_cast<size_t>(n); ++s) {
    AppendPairs(out, sur[s], sut[s], false);
    AppendPairs(out, sdr[s], sdt[s], false);
  }
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
