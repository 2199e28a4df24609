/*
 * Writes the speed bin limits and six columns of bin frequencies, laid out like the direction
 * distribution: reference, target, both again for the concurrent pairs, zeros, prediction. Each
 * column is divided by its own number of binned speeds. Calm is not treated specially here.
 */
#include <iterator>
#include <vector>

#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

namespace {

std::vector<float> Probabilities(const CorrRun& run, size_t count, auto&& speedAt) {
  // Bins count from 1 and 0 means no bin, so hits has one spare element. Speeds outside the bins
  // do not enter the total: one hit and three hits give 0.25 and 0.75 whatever else was skipped.
  const int m = run.config->binCount;
  std::vector<double> hits(static_cast<size_t>(m) + 1);
  double total = 0;
  for (size_t i = 0; i < count; ++i) {
    const int j = run.Bin(speedAt(i));
    if (j == 0) continue;
    hits[static_cast<size_t>(j)] += 1, total += 1;
  }
  std::vector<float> out(static_cast<size_t>(m));
  for (int j = 1; j <= m; ++j) out[static_cast<size_t>(j - 1)] = total > 0 ? static_cast<float>(hits[static_cast<size_t>(j)] / total) : 0.0f;
  return out;
}

}  // namespace

void WriteSpeedDistributionFile(const std::filesystem::path& file, const CorrRun& run) {
  const int m = run.config->binCount;
  exchange::SpeedDistributionFile f;
  f.binWidth = run.config->binWidth;
  // m bins have m + 1 limits, hence the inclusive end.
  for (int i = 0; i <= m; ++i) f.limits.push_back(run.binLimits[static_cast<size_t>(i)]);
  const CorrSeries& r = run.ref;
  const CorrSeries& t = run.target;
  const auto& pr = run.pairs;
  // A pair with a missing speed at either site is left out of both concurrent columns, so these
  // describe the same pairs.
  const auto both = [&](size_t i) { return Valid(r.speed[pr[i].ref]) && Valid(t.speed[pr[i].target]); };
  const std::vector<float> columns[6] = {
      Probabilities(run, r.size(), [&](size_t i) { return r.speed[i]; }),
      Probabilities(run, t.size(), [&](size_t i) { return t.speed[i]; }),
      Probabilities(run, pr.size(), [&](size_t i) { return both(i) ? r.speed[pr[i].ref] : NAN; }),
      Probabilities(run, pr.size(), [&](size_t i) { return both(i) ? t.speed[pr[i].target] : NAN; }),
      std::vector<float>(static_cast<size_t>(m), 0.0f),
      Probabilities(run, run.prediction.speed.size(), [&](size_t i) { return run.prediction.speed[i]; }),
  };
  f.columns.assign(std::begin(columns), std::end(columns));
  BinaryWriter out;
  exchange::WriteSpeedDistributionFile(out, f);
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
