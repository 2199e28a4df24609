// Runs vesk on synthetic data files in a fresh working folder, as the add-in would call it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velantis::engine::testing {

struct Column {
  float column = 0;
  float gain = 1;
  float offset = 0;
  int format = 0;
};

// What the add-in would write into vesk.ini for one or more data files of the same layout.
struct MastSpec {
  std::map<int, std::vector<Column>> columns;  // quantity 1..14 -> instruments
  std::map<int, int> reference;                // quantity -> reference instrument (default 1)
  float timeColumn = 2, dateColumn = 1, timeGain = 1, timeOffset = 0, linesToSkip = 0;
  int timeFormat = 0, dateFormat = 0;
  std::vector<float> heights{10};
  std::string start = "20210101000000";
  std::string end = "20211231235000";
  std::string exportFile;  // the second output file of vesk.ini; none when empty
};

// A working folder of its own, removed at the end.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Write(const std::string& name, const std::string& text) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

std::string BuildIni(const MastSpec& spec, const std::vector<std::filesystem::path>& files);

// The slots the add-in fills before the call: fixed slots and the default control parameters.
std::vector<float> DefaultSettings(int sectorCount = 12, float timeStepSeconds = 600);

struct VeskResult {
  int32_t code = -1;
  std::vector<float> settings;
  int quantityCount = 0, maxLevels = 0, startYear = 0, endYear = 0, sectorCount = 0;
  std::vector<float> hourlyStats, dailyStats, monthlyStats, yearlyStats, overallStats;
  std::vector<int32_t> hourlyCount, dailyCount, monthlyCount, yearlyCount, overallCount;
  std::vector<float> binStats, sectorBinStats, speedUpRatios, sectorLevelTable;
  std::vector<int32_t> binCounts;
  std::vector<float> polarTimeShare, polarEnergyShare, polarMeanSpeed, polarSectorEdges;

  float Overall(int q, int n, int k) const;
  float Hourly(int q, int n, int k, int h, int d, int m, int y) const;
  int32_t HourlyN(int q, int n, int h, int d, int m, int y) const;
  float Daily(int q, int n, int k, int d, int m, int y) const;
  int32_t DailyN(int q, int n, int d, int m, int y) const;
};

// Writes vesk.ini (and PeriodsToExclude.txt when periods is not empty) and calls vesk.
VeskResult RunVesk(const WorkFolder& folder, const MastSpec& spec, const std::vector<std::filesystem::path>& files,
                   std::vector<float> settings, const std::string& periods = {},
                   std::vector<float> curveSpeed = {3, 4, 8, 12, 25}, std::vector<float> curvePower = {0, 50, 800, 2000, 2000});

// "dd/mm/yyyy hh:mm" of the i-th 10-minute step from 1 January 2021 00:00.
std::string StepStamp(int i, int stepSeconds = 600);

}  // namespace velantis::engine::testing
