/*
 * Builds synthetic series, writes them into a temporary working folder and calls belvanne with the
 * settings of a bench. A test fills the folder and the bench fields first; Run then turns them
 * into Belvanne.Ini and the settings array and returns a fresh CorrCall, in which belvanne has put
 * its results, some of them in higher slots of the same settings array.
 */
#include "correlation_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "correlation/corr_series_file.h"
#include "packed_time.h"
#include "velantis2.h"

namespace velantis::engine::correlation::testing {

int32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  return PackTime(CivilTime{year, month, day, hour, minute, second});
}

// The speed function is required, since calling an empty std::function throws. Without a direction
// function the records all get 180 degrees; without SDV or gust the column stays empty and its
// flag false.
CorrSeries MakeSeries(const SeriesSpec& spec) {
  CorrSeries s;
  s.hasSdv = static_cast<bool>(spec.sdv);
  s.hasGust = static_cast<bool>(spec.gust);
  for (size_t i = 0; i < spec.count; ++i) {
    s.time.push_back(spec.start + static_cast<int32_t>(i) * spec.step);
    s.speed.push_back(spec.speed(i));
    s.direction.push_back(spec.direction ? spec.direction(i) : 180.0f);
    if (s.hasSdv) s.sdv.push_back(spec.sdv(i));
    if (s.hasGust) s.gust.push_back(spec.gust(i));
  }
  return s;
}

std::string SeriesText(const CorrSeries& s) {
  std::string out = "Date Time U D";
  out += s.hasSdv ? " SD" : "";
  out += s.hasGust ? " G\n" : "\n";
  char buf[160];
  for (size_t i = 0; i < s.size(); ++i) {
    const CivilTime t = UnpackTime(s.time[i]);
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d %.3f %.2f", t.day, t.month, t.year, t.hour, t.minute,
                  static_cast<double>(s.speed[i]), static_cast<double>(s.direction[i]));
    out += buf;
    // The comma operator keeps both the formatting and the append under the if.
    if (s.hasSdv) std::snprintf(buf, sizeof buf, " %.3f", static_cast<double>(s.sdv[i])), out += buf;
    if (s.hasGust) std::snprintf(buf, sizeof buf, " %.3f", static_cast<double>(s.gust[i])), out += buf;
    out += "\n";
  }
  return out;
}

float CorrCall::Result(int stat, int qty, int bin, int sector) const {
  // The first index runs fastest. Result(6, 0, 0, 9) reads element 6 + 7 * 3 * 41 * 9 = 7755. The
  // indices are not checked against their ranges.
  return results[static_cast<size_t>(stat + 7 * (qty + 3 * (bin + 41 * sector)))];
}

// The working folder is a single setting of the library, so the lifetimes of two benches must not
// overlap.
CorrelationBench::CorrelationBench() { velantis2_set_working_folder(folder_.path().c_str()); }
CorrelationBench::~CorrelationBench() { velantis2_set_working_folder(nullptr); }

void CorrelationBench::WriteBinary(const std::string& name, const CorrSeries& s, int32_t step) const {
  WriteSeriesFile(folder_ / name, s, step);
}

void CorrelationBench::WriteText(const std::string& name, const std::string& text) const { folder_.WriteFile(name, text); }

CorrCall CorrelationBench::Run() const {
  CorrCall c;
  // Limits of BuildDirectionSectors, 0-based.
  // (0..64 as the add-in allocates it; a sector count beyond 64 only fills the first 64 sectors.)
  const int filled = std::clamp(sectors, 1, 64);
  const float w = 360.0f / static_cast<float>(filled);
  c.sectorLimits.assign(65, 0.0f);
  c.sectorLimits[0] = 360.0f - w / 2;
  // Sector 1 is centred on north. For 8 sectors w is 45 and the limits run 337.5, 22.5, 67.5 up to
  // 292.5, closing with 337.5 again.
  for (int k = 1; k < filled; ++k) c.sectorLimits[static_cast<size_t>(k)] = (static_cast<float>(k) - 0.5f) * w;
  c.sectorLimits[static_cast<size_t>(filled)] = c.sectorLimits[0];
  c.S(0) = 1;
  c.S(1) = averagingHours;
  c.S(9) = static_cast<float>(form);
  c.S(11) = 1;
  c.S(12) = clockPercent;
  c.S(13) = segmentDays;
  c.S(14) = 24;
  c.S(16) = waspTab ? 1.0f : 0.0f;
  // With writeIni off, the folder keeps whatever the test put there.
  if (writeIni) {
    std::string ini = "4.37,\"12.0\",0,0\r\n";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g\r\n", static_cast<double>(iniValue));
    ini += buf;
    // Each name follows its length, as in 7,"ref.bin", and the order of the four is fixed.
    for (const std::string* name : {&reference, &target, &output1, &output2})
      ini += std::to_string(name->size()) + ",\"" + *name + "\"\r\n";
    // The SUPER run writes the file before it sets slots 2 to 7: they read 0 here.
    for (int k = 0; k <= 1000; ++k) ini += (k >= 2 && k <= 7 ? std::string("0") : std::to_string(c.S(k))) + "\r\n";
    folder_.WriteFile("Belvanne.Ini", ini);
  }
  c.S(2) = static_cast<float>(bins);
  c.S(3) = binWidth;
  c.S(4) = static_cast<float>(sectors);
  c.S(5) = 999.999f;
  c.S(6) = minHours;
  c.S(7) = calm;
  const int32_t sixtyFour = 64, forty = 40;
  // The code starts at -7, so a test that finds 0 knows that the call has set it.
  belvanne(c.results.data(), c.bySector.data(), c.sectorLimits.data(), c.binLimits.data(), c.quarterFlags.data(),
           &sixtyFour, &forty, c.settings.data(), c.values1.data(), c.values2.data(), &c.code);
  return c;
}

}  // namespace velantis::engine::correlation::testing
