// Deterministic sample measurement data of the project's own: a met-mast year of 10-minute
// records and a second, nearby site for the correlation commands.
//
// Met-mast file (one header line, whitespace-separated, "-999.0" = missing value):
//   1 date dd/mm/yyyy   2 time hh:mm (start of the 10-minute period)
//   3-5   mean speed at 40, 60, 80 m (m/s)      6-8   speed SDV at 40, 60, 80 m (m/s)
//   9-11  gust at 40, 60, 80 m (m/s)            12-13 direction at 58 and 78 m (deg)
//   14 temperature (degC)  15 pressure (hPa)  16 relative humidity (%)
// Built in: Weibull-like speeds with a seasonal and a diurnal cycle, power-law shear that is
// stronger at night, a prevailing south-westerly, a few gaps (missing lines and missing values),
// isolated speed spikes, a stuck lower vane and an icing episode (frozen cup at 40 m while the
// temperature is below 0 and the humidity above 90 %).
//
// Second site file: date, time, speed, direction, speed SDV, gust of one anemometer at 50 m,
// correlated with the mast's 60 m level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velantis {

struct SampleDataOptions {
  int year = 2021;
  uint64_t seed = 20210101;
};

// Where the quantities sit in the met-mast file, in the data-file table's notation.
struct SampleMastLayout {
  std::string speedColumns = "3;4;5";
  std::string directionColumns = "13;12";  // 78 m vane first: it is closest to the 80 m cup
  std::string sdvColumns = "6;7;8";
  std::string gustColumns = "9;10;11";
  std::string temperatureColumn = "14";
  std::string pressureColumn = "15";
  std::string humidityColumn = "16";
  std::string timeColumn = "2";
  std::string dateColumn = "1";
  std::string linesToSkip = "1";
  std::vector<double> heights{40, 60, 80};
  double siteElevation = 320;
  int timeStepMinutes = 10;
};

struct SampleSiteLayout {
  std::string speedColumn = "3";
  std::string directionColumn = "4";
  std::string sdvColumn = "5";
  std::string gustColumn = "6";
  std::string timeColumn = "2";
  std::string dateColumn = "1";
  std::string linesToSkip = "1";
  double height = 50;
  int timeStepMinutes = 10;
};

// The text of the met-mast file and of the second site's file.
std::string GenerateMastYear(const SampleDataOptions& options = {});
std::string GenerateSecondSite(const SampleDataOptions& options = {});

// The met mast as a correlation series text (the form belvanne reads besides the Run's binary
// series file): one header line, then date, time, speed at 80 m, direction at 78 m, speed SDV and
// gust at 80 m of every line of GenerateMastYear. With GenerateSecondSite it makes a reference and
// target pair for Calculate Correlations without a Run.
std::string GenerateMastSeries(const SampleDataOptions& options = {});

// Writes both files; returns false when a file cannot be written.
bool WriteSampleData(const std::filesystem::path& mastFile, const std::filesystem::path& siteFile,
                     const SampleDataOptions& options = {});

}  // namespace velantis
