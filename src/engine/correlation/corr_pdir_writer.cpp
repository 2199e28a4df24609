/*
 * Writes the sector centres and six columns of direction frequencies. Each column is counted
 * separately from the full series, the concurrent pairs or the prediction, and divided by its own
 * total. The prediction must exist beforehand for the last column to hold anything but zeros.
 */
#include <cmath>
#include <iterator>
#include <vector>

#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

namespace {

// Sector shares (fractions) of the directions whose speed is above calm.
std::vector<float> Shares(const CorrRun& run, size_t count, auto&& speedAt, auto&& directionAt) {
  // Sectors count from 1, and 0 stands for no sector, so hits[0] stays unused and sector s goes to
  // out[s - 1]. Records without a sector are left out of the total too, which makes the shares sum
  // to 1; with nothing counted they are all 0.
  const int n = run.config->sectorCount;
  std::vector<double> hits(static_cast<size_t>(n) + 1);
  double total = 0;
  for (size_t i = 0; i < count; ++i) {
    const float u = speedAt(i), d = directionAt(i);
    if (!Valid(u) || u <= run.config->calm) continue;
    const int s = run.Sector(d);
    if (s == 0) continue;
    hits[static_cast<size_t>(s)] += 1, total += 1;
  }
  std::vector<float> out(static_cast<size_t>(n));
  for (int s = 1; s <= n; ++s) out[static_cast<size_t>(s - 1)] = total > 0 ? static_cast<float>(hits[static_cast<size_t>(s)] / total) : 0.0f;
  return out;
}

}  // namespace

void WriteDirectionDistributionFile(const std::filesystem::path& file, const CorrRun& run) {
  const int n = run.config->sectorCount;
  const std::vector<float>& lim = run.config->sectorLimits;
  exchange::DirectionDistributionFile f;
  for (int s = 1; s <= n; ++s) {
    // Adding 360 before fmod handles the sector across north: limits 345 and 15 give a width of 30
    // and a centre of 360, stored as 0.
    double width = std::fmod(lim[static_cast<size_t>(s)] - lim[static_cast<size_t>(s - 1)] + 360.0, 360.0);
    // A single sector has equal limits modulo 360; its width is the full circle, not 0.
    if (width == 0) width = 360;
    f.centre.push_back(static_cast<float>(std::fmod(lim[static_cast<size_t>(s - 1)] + width / 2, 360.0)));
  }
  const CorrSeries& r = run.ref;
  const CorrSeries& t = run.target;
  const auto& pr = run.pairs;
  // Order: reference, target, concurrent reference, concurrent target, zeros, prediction. In the
  // concurrent columns the smaller speed of a pair is tested, so calm at either site removes the
  // pair from both.
  const std::vector<float> columns[6] = {
      Shares(run, r.size(), [&](size_t i) { return r.speed[i]; }, [&](size_t i) { return r.direction[i]; }),
      Shares(run, t.size(), [&](size_t i) { return t.speed[i]; }, [&](size_t i) { return t.direction[i]; }),
      Shares(run, pr.size(), [&](size_t i) { return std::fmin(r.speed[pr[i].ref], t.speed[pr[i].target]) > run.config->calm ? r.speed[pr[i].ref] : NAN; },
             [&](size_t i) { return r.direction[pr[i].ref]; }),
      Shares(run, pr.size(), [&](size_t i) { return std::fmin(r.speed[pr[i].ref], t.speed[pr[i].target]) > run.config->calm ? t.speed[pr[i].target] : NAN; },
             [&](size_t i) { return t.direction[pr[i].target]; }),
      std::vector<float>(static_cast<size_t>(n), 0.0f),
      Shares(run, run.prediction.speed.size(), [&](size_t i) { return run.prediction.speed[i]; },
             [&](size_t i) { return run.prediction.direction[i]; }),
  };
  f.columns.assign(std::begin(columns), std::end(columns));
  BinaryWriter out;
  exchange::WriteDirectionDistributionFile(out, f);
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
