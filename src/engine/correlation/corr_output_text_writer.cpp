/*
 * Writes two blank-separated text tables on the reference's time axis: the target's concurrent
 * records, and the target series predicted for every reference record. Both share the same heading
 * and field helpers, so their columns agree. The second needs the prediction to be filled
 * beforehand.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "correlation/corr_writers.h"
#include "packed_time.h"
#include "velantis2_number_format.h"
#include "writers/text_output.h"

namespace velantis::engine::correlation {

namespace {

// The leading blank is the column separator, also before the marker for a missing value, so a row
// keeps its number of columns.
std::string Field(float v, int decimals) {
  if (!Valid(v)) return " -999";
  std::string field(1, ' ');
  field += numbers::FormatFixed(static_cast<double>(v), decimals);
  return field;
}

std::string DateTime(int32_t packed) {
  const CivilTime t = UnpackTime(packed);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
  return buf;
}

// Gust appears only together with SDV; the callers apply the same condition to the rows, which
// keeps heading and rows in step.
std::string Header(bool sdv, bool gust) {
  return std::string("Date Time Speed Direction") + (sdv ? " SDV" : "") + (sdv && gust ? " Gust" : "");
}

}  // namespace

void WriteConcurrentTargetText(const std::filesystem::path& file, const CorrRun& run) {
  const CorrSeries& t = run.target;
  const bool gust = t.hasSdv && t.hasGust;
  std::vector<std::string> lines{Header(t.hasSdv, gust)};
  lines.reserve(run.pairs.size() + 1);
  for (const CorrPair& p : run.pairs) {
    // The time is the reference record's, not the target's own, so a shifted or slightly offset
    // match shows the reference time.
    std::string l = DateTime(run.ref.time[p.ref]) + Field(t.speed[p.target], 2) + Field(t.direction[p.target], 1);
    if (t.hasSdv) l += Field(t.sdv[p.target], 2);
    if (gust) l += Field(t.gust[p.target], 2);
    lines.push_back(std::move(l));
  }
  writers::WriteTextFile(file, lines);
}

void WritePredictedTargetText(const std::filesystem::path& file, const CorrRun& run) {
  const CorrPrediction& p = run.prediction;
  // An empty array means the quantity was not predicted; a filled one has an entry per reference
  // record, as the index i requires.
  const bool sdv = !p.sdv.empty();
  const bool gust = sdv && !p.gust.empty();
  std::vector<std::string> lines{Header(sdv, gust)};
  lines.reserve(run.ref.size() + 1);
  for (size_t i = 0; i < run.ref.size(); ++i) {
    std::string l = DateTime(run.ref.time[i]) + Field(p.speed[i], 2) + Field(p.direction[i], 1);
    if (sdv) l += Field(p.sdv[i], 2);
    if (gust) l += Field(p.gust[i], 2);
    lines.push_back(std::move(l));
  }
  writers::WriteTextFile(file, lines);
}

}  // namespace velantis::engine::correlation
