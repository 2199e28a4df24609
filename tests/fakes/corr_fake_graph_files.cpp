// The correlation picture side of the fake correlation engine: after a successful belvanne call
// the fake writes small files of the engine's layouts into the working folder (sync-udir.bin,
// ref-inc.bin, sync.bin, ref0-inc0.bin, pdir.bin, pu.bin) unless the script holds the line
// "no_graph_files", and it exports plain versions of rtwo, dir_binning and timeunpack.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "velantis2.h"

namespace {

class Bytes {
 public:
  Bytes& I(std::int32_t v) {
    // The low byte goes first whatever the host's byte order: 600 (0x258) becomes 58 02 00 00. The
    // unsigned cast keeps sign bits out of the shift.
    for (int k = 0; k < 4; ++k) s_.push_back(char((std::uint32_t(v) >> (8 * k)) & 0xFF));
    return *this;
  }
  Bytes& F(float v) {
    std::int32_t bits;
    // Copies the bit pattern; a plain cast would turn 0.5 into 0.
    std::memcpy(&bits, &v, 4);
    return I(bits);
  }
  void Save(const std::string& path) const { std::ofstream(path, std::ios::binary) << s_; }

 private:
  std::string s_;
};

// A block of n records: speed 4 + k, direction 40 k, SDV 0.5 (when `sdv`), gust 9 (when
// `gust`), times 600 k seconds.
void Block(Bytes& b, int n, bool sdv, bool gust, float gain) {
  // Columns are written whole, one after the other, not record by record. The gain scales the
  // speeds only: 0.9 gives 3.6, 4.5, 5.4, 6.3 for four records.
  for (int k = 0; k < n; ++k) b.F(gain * float(4 + k));
  for (int k = 0; k < n; ++k) b.F(float(40 * k));
  if (sdv)
    for (int k = 0; k < n; ++k) b.F(0.5f);
  if (gust)
    for (int k = 0; k < n; ++k) b.F(9.0f);
  for (int k = 0; k < n; ++k) b.I(600 * k);
}

}  // namespace

void WriteFakeCorrelationGraphFiles(const std::string& folder, const float* settings) {
  // An empty folder gives the bare name, so the file lands in the current directory and not at the
  // root.
  auto at = [&](const char* name) { return folder.empty() ? std::string(name) : folder + "/" + name; };
  // The counts arrive as floats in the settings array: slot 4 holds the sectors, slot 2 the bins
  // and slot 3 the bin width.
  const int sectors = int(settings[4]);
  const int bins = int(settings[2]);
  {
    Bytes b;
    b.I(0).I(3).F(4).F(6).F(8).F(4.4f).F(6.5f).F(8.9f);  // three speed pairs
    b.I(3).F(10).F(90).F(200).F(20).F(95).F(210);        // three direction pairs
    for (int k = 1; k <= sectors; ++k) {
      // Sector 1 gets one pair, sector 2 two and sector 3 none, so a reader also meets sectors
      // that consist of two zero counts and no values.
      const int n = k % 3;  // 0, 1 or 2 pairs
      b.I(n);
      for (int j = 0; j < n; ++j) b.F(float(5 + j));
      for (int j = 0; j < n; ++j) b.F(float(6 + j));
      b.I(n);
      for (int j = 0; j < n; ++j) b.F(float(30 * k));
      for (int j = 0; j < n; ++j) b.F(float(30 * k + 5));
    }
    b.Save(at("sync-udir.bin"));
  }
  {
    Bytes b;
    b.I(0).I(1).I(1).I(1).I(0).I(1).I(1).I(1).I(1);
    b.I(4);
    Block(b, 4, true, false, 1);
    b.I(4);
    Block(b, 4, true, true, 0.9f);
    b.Save(at("ref-inc.bin"));
  }
  {
    Bytes b;
    // One count serves both blocks here, whereas ref-inc.bin repeats it before each block.
    b.I(0).I(4);
    Block(b, 4, true, false, 1);
    Block(b, 4, true, true, 0.9f);
    b.Save(at("sync.bin"));
  }
  {
    Bytes b;
    b.I(0).I(4).I(1).I(1).I(1).I(0);
    Block(b, 4, true, false, 1);
    b.I(4).I(1).I(1).I(1).I(1);
    Block(b, 4, true, true, 0.9f);
    b.Save(at("ref0-inc0.bin"));
  }
  {
    Bytes b;
    b.I(sectors).I(6);  // six columns, as the engine writes
    for (int k = 0; k < sectors; ++k) b.F(360.0f * float(k) / float(sectors));
    // Column by column; the values of column c add up to (c + 1) / 10 over the sectors, so each
    // column can be told apart.
    for (int c = 0; c < 6; ++c)
      for (int k = 0; k < sectors; ++k) b.F(float(c + 1) / float(sectors * 10));
    b.Save(at("pdir.bin"));
  }
  {
    Bytes b;
    b.I(bins).I(6).F(settings[3]);
    // One edge more than there are bins, hence the <=; the columns below hold one value per bin.
    for (int i = 0; i <= bins; ++i) b.F(float(i) * settings[3]);
    for (int c = 0; c < 6; ++c)
      for (int i = 0; i < bins; ++i) b.F(0.01f * float(c + 1));
    b.Save(at("pu.bin"));
  }
}

extern "C" {

// One minus the residual over the total sum of squares, for the line given and not a fitted one,
// so a poor line gives a negative result. With no points, or with all Y equal, the total is 0 and
// the result is 0.
VELANTIS2_API float rtwo(const float* X, const float* Y, const int32_t* N, const float* Slope,
                         const float* Intercept) {
  double mean = 0;
  for (int j = 0; j < *N; ++j) mean += Y[j];
  mean /= *N > 0 ? *N : 1;
  double res = 0, tot = 0;
  for (int j = 0; j < *N; ++j) {
    const double e = Y[j] - (*Slope * X[j] + *Intercept);
    res += e * e;
    tot += (Y[j] - mean) * (Y[j] - mean);
  }
  return tot > 0 ? float(1 - res / tot) : 0.0f;
}

// Sorts the ratio B / A (or, in mode 2, a ratio of ratios) into direction bins. The caller must
// pass BinRecordCount zeroed: it is counted up from what it holds, and a zero marks a bin's first
// record. BinAngle needs BinCount + 1 entries.
VELANTIS2_API void dir_binning(const float* SeriesA, const float* SeriesB, const float* SeriesC, const float* SeriesD,
                               const float* Direction, const int32_t* RecordCount, const float* LowerSpeed,
                               const float* UpperSpeed, const int32_t* BinCount, const int32_t* Mode, float* BinAngle,
                               float* BinValue, float* BinSdv, float* BinMinimum, float* BinMaximum,
                               int32_t* BinRecordCount, int32_t* TotalCount) {
  const int nb = *BinCount;
  for (int i = 0; i <= nb; ++i) BinAngle[i] = 360.0f * float(i) / float(nb);
  std::vector<double> sum(std::size_t(nb), 0), sum2(std::size_t(nb), 0);
  *TotalCount = 0;
  for (int j = 0; j < *RecordCount; ++j) {
    // Both speed limits are inclusive. A and B must be positive because both are divisors below.
    if (SeriesA[j] < *LowerSpeed || SeriesA[j] > *UpperSpeed || SeriesA[j] <= 0 || SeriesB[j] <= 0) continue;
    double ratio = SeriesB[j] / SeriesA[j];
    // With A = 10, C = 1, B = 8 and D = 1.2 this is 0.15 / 0.1 = 1.5. A record whose C is not
    // positive enters as 0 and still counts.
    if (*Mode == 2) ratio = SeriesC[j] > 0 ? (SeriesD[j] / SeriesB[j]) / (SeriesC[j] / SeriesA[j]) : 0;
    // Adding 360 lifts small negative directions and fmod folds 360 back to 0; the last % keeps a
    // quotient rounded up to nb inside the arrays. With 16 bins, 350 degrees falls in bin 15.
    const int i = int(std::fmod(Direction[j] + 360.0, 360.0) / (360.0 / nb)) % nb;
    if (BinRecordCount[i] == 0 || ratio < BinMinimum[i]) BinMinimum[i] = float(ratio);
    if (BinRecordCount[i] == 0 || ratio > BinMaximum[i]) BinMaximum[i] = float(ratio);
    ++BinRecordCount[i];
    sum[std::size_t(i)] += ratio;
    sum2[std::size_t(i)] += ratio * ratio;
    ++*TotalCount;
  }
  for (int i = 0; i < nb; ++i) {
    const int n = BinRecordCount[i];
    // An empty bin keeps whatever the caller had in its value, SDV, minimum and maximum.
    if (n == 0) continue;
    BinValue[i] = float(sum[std::size_t(i)] / n);
    // BinValue is already rounded to float, so the difference can fall just below 0 when all
    // ratios agree; the max keeps the root from giving NaN.
    BinSdv[i] = float(std::sqrt(std::max(0.0, sum2[std::size_t(i)] / n - BinValue[i] * double(BinValue[i]))));
  }
}

VELANTIS2_API void timeunpack(const int32_t* Packed, int16_t* Year, int16_t* Month, int16_t* Day, int16_t* Hour,
                              int16_t* Minute, int16_t* Second) {
  const std::int64_t s = *Packed;
  std::int64_t days = s / 86400, rest = s % 86400;
  // Division truncates toward zero, so times before 2000 need a step back: -1 becomes day -1,
  // second 86399, which is 1999-12-31 23:59:59.
  if (rest < 0) rest += 86400, --days;
  const std::int64_t z = days + 10957 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March = 0, which puts the leap day at the end of the year. For Packed = 0,
  // doy is 306 and mp 10, so m is 1; January and February then take the next year number, here
  // 1999 + 1.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  *Year = int16_t(yoe + era * 400 + (m <= 2 ? 1 : 0));
  *Month = int16_t(m);
  *Day = int16_t(doy - (153 * mp + 2) / 5 + 1);
  *Hour = int16_t(rest / 3600);
  *Minute = int16_t(rest % 3600 / 60);
  *Second = int16_t(rest % 60);
}

}  // extern "C"
