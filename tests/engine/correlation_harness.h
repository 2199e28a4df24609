// Test harness of belvanne: synthetic site series, Belvanne.Ini and the call with the arrays the
// add-in passes, in a working folder of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "correlation/corr_types.h"
#include "support/temp_folder.h"
#include "velantis2_binary_io.h"

namespace velantis::engine::correlation::testing {

// Packed time of a civil time.
int32_t Packed(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A series of n records from start at step seconds; value functions of the record index.
struct SeriesSpec {
  int32_t start = 0;
  int32_t step = 600;
  size_t count = 0;
  std::function<float(size_t)> speed;
  std::function<float(size_t)> direction;
  std::function<float(size_t)> sdv;   // empty: no SDV
  std::function<float(size_t)> gust;  // empty: no gust
};
CorrSeries MakeSeries(const SeriesSpec& spec);

// The text form of a series file (header line, date time speed direction [sdv [gust]]).
std::string SeriesText(const CorrSeries& s);

// One belvanne call and what it returned.
struct CorrCall {
  std::vector<float> results = std::vector<float>(7 * 3 * 41 * 66, -1.0f);
  std::vector<float> bySector = std::vector<float>(7 * 3 * 41 * 66, -1.0f);
  std::vector<float> binLimits = std::vector<float>(41, -1.0f);
  std::vector<int32_t> quarterFlags = std::vector<int32_t>(128, -1);
  std::vector<float> values1 = std::vector<float>(64, -1.0f);
  std::vector<float> values2 = std::vector<float>(64, -1.0f);
  std::vector<float> sectorLimits;
  std::vector<float> settings = std::vector<float>(1001, 0.0f);
  int32_t code = -7;

  float Result(int stat, int qty, int bin, int sector) const;
  float& S(int slot) { return settings[static_cast<size_t>(slot)]; }
};

// A working folder with the settings of Calculate Correlations; Run() writes Belvanne.Ini
// (series files by name in the folder) and calls belvanne.
class CorrelationBench {
 public:
  CorrelationBench();
  ~CorrelationBench();
  const std::filesystem::path& folder() const { return folder_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  void WriteBinary(const std::string& name, const CorrSeries& s, int32_t step = 0) const;
  void WriteText(const std::string& name, const std::string& text) const;

  // Settings of the call (the slots of Calculate Correlations).
  float averagingHours = 0;
  int bins = 20;
  float binWidth = 1;
  int sectors = 8;
  float minHours = 0;
  float calm = 0.5f;
  int form = 1;
  float clockPercent = 0;
  float segmentDays = 0;
  float iniValue = 0;
  std::string reference = "ref.bin";
  std::string target = "target.bin";
  std::string output1 = "0";
  std::string output2 = "0";
  bool writeIni = true;
  bool waspTab = false;

  CorrCall Run() const;

 private:
  velantis::testing::TempFolder folder_;
};

// The fields of a binary file: the exchange files' own reader.
using exchange::BinaryReader;

}  // namespace velantis::engine::correlation::testing
