// Data of one correlation run of belvanne: the two sites' series, the settings of the call, the
// concurrent set and the fitted results that the output-file writers read.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace velantis::engine::correlation {

// The mark of a statistic that cannot be computed (compared as a float by the add-in).
constexpr float kNoValue = 999.999f;
// The missing mark of the binary files that the graphs read.
constexpr float kFileMissing = -999.0f;

constexpr int kMaxBins = 40;
constexpr int kMaxSectors = 64;
constexpr int kStats = 7;       // mean ref, mean target, r, slope, offset, R2, count
constexpr int kQuantities = 3;  // speed, direction, speed SDV

// Result codes of belvanne.
enum CorrCode : int32_t {
  kCorrOk = 0,
  kCorrBadIni = 1,
  kCorrRefError = 2,
  kCorrTargetError = 3,
  kCorrRefShorter = 4,
  kCorrStepsDiffer = 5,
  kCorrNoMemory = 6,
  kCorrRefUnsorted = 7,
  kCorrTargetUnsorted = 8,
  kCorrTooManyBins = 9,
  kCorrTooManySectors = 10,
  kCorrRefOldVersion = 12,
  kCorrTargetOldVersion = 13,
  kCorrNoCommonInterval = 14,
  kCorrReplicates = 15,
  kCorrTimeStepProblem = 16,
  kCorrRefNotSeries = 18,
  kCorrTargetNotSeries = 19,
  kCorrNoConcurrentData = 20,
  kCorrSegmentTooLarge = 21,
  kCorrWaspTabFile = 23,
};

// One site's series: packed times (seconds since 2000-01-01), NaN = missing value.
struct CorrSeries {
  std::vector<int32_t> time;
  std::vector<float> speed;
  std::vector<float> direction;
  std::vector<float> sdv;   // empty when the site has no SDV
  std::vector<float> gust;  // empty when the site has no gust
  bool hasSdv = false;
  bool hasGust = false;
  size_t size() const { return time.size(); }
  float Sdv(size_t i) const { return hasSdv ? sdv[i] : NAN; }
  float Gust(size_t i) const { return hasGust ? gust[i] : NAN; }
};

// What belvanne takes from Belvanne.Ini and the settings vector.
struct CorrConfig {
  float iniValue = 0;            // line 2: half-width of the time-shift search in hours (> 0)
  std::string referenceFile;     // line 3
  std::string targetFile;        // line 4
  std::string outputFile1;       // line 5, "0" = none
  std::string outputFile2;       // line 6, "0" = none; given: pred.bin and the predicted series
  float averagingHours = 0;      // slot 1
  int binCount = 0;              // slot 2
  float binWidth = 0;            // slot 3
  int sectorCount = 0;           // slot 4
  float minHours = 0;            // slot 6
  float calm = 0;                // slot 7
  int regressionForm = 2;        // slot 9
  float clockTolerancePercent = 0;  // slot 12
  float segmentDays = 0;         // slot 13
  float periodHours = 24;        // slot 14
  bool waspTabAdjustment = false;  // slot 16
  std::vector<float> sectorLimits;  // argument 3, sectorCount + 1 values

  bool HasOutputFile1() const { return !outputFile1.empty() && outputFile1 != "0"; }
  bool HasOutputFile2() const { return !outputFile2.empty() && outputFile2 != "0"; }
};

// One concurrent record: indices into the two common-step series.
struct CorrPair {
  uint32_t ref = 0;
  uint32_t target = 0;
};

// A fitted line y = slope * x + offset with its quality.
struct CorrLine {
  bool valid = false;
  double slope = 1;
  double offset = 0;
};

// The prediction model of the target from the reference: per sector 1..n, index 0 = all.
struct CorrModel {
  std::vector<CorrLine> speed;
  std::vector<CorrLine> sdv;
  std::vector<double> directionShift;  // degrees, target minus reference
  double gustFactor = 0;               // target gust / target speed, 0 = none
};

// The predicted target series at the reference's times.
struct CorrPrediction {
  std::vector<float> speed, direction, sdv, gust;
};

// One period of the daily correlation file.
struct CorrPeriod {
  int32_t start = 0;  // packed time of the period start
  int32_t end = 0;
  int32_t firstRecord = 0;
  int32_t lastRecord = 0;
  double refSpeed = 0, targetSpeed = 0;
  double refDirection = 0, targetDirection = 0;
  double shiftMinutes = 0;
  double r = 0;
  int32_t count = 0;
};

// Everything the writers read.
struct CorrRun {
  const CorrConfig* config = nullptr;
  CorrSeries refInitial, targetInitial;  // as read
  CorrSeries ref, target;                // at the common time step (target on its own clock)
  int32_t refStepSeconds = 0, targetStepSeconds = 0, commonStepSeconds = 0;
  int32_t shiftSeconds = 0;              // target time - shift = reference time
  std::vector<CorrPair> pairs;           // the concurrent set
  std::vector<float> binLimits;          // binCount + 1 values
  int refMainSector = 0, targetMainSector = 0;
  CorrModel model;
  CorrPrediction prediction;             // at the times of `ref`
  std::vector<CorrPeriod> periods;

  // Sector 1..n of a direction with the limits of the call, 0 for a missing direction.
  int Sector(float direction) const;
  // Speed bin 1..n of a speed (the last bin is open upwards), 0 for a missing speed.
  int Bin(float speed) const;
};

inline bool Valid(float v) { return !std::isnan(v); }

// Direction difference b - a folded into -180..180.
inline double AngleDifference(double a, double b) {
  double d = std::fmod(b - a, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace velantis::engine::correlation
