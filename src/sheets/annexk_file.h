#pragma once

// AnnexK.txt, the engine's in-situ comparison of the control anemometers with the reference
// anemometer, read the way the AnnexK sheet needs it: fixed 10-character number fields, a line
// sequence of blank-line-terminated blocks, one block per control anemometer in ascending
// anemometer number (the reference has none).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velantis {

inline constexpr int kAnnexKMaxRows = 26;

struct AnnexKRegressionRow {
  float Ufrom = 0;
  float Uto = 0;
  std::int32_t NumberOfData = 0;
  float Uctrl_ave = 0;
  float Uref_ave = 0;
};

struct AnnexKApplicationRow {
  float Ufrom = 0;
  float Uto = 0;
  std::int32_t NumberOfData = 0;
  float DeltaUave = 0;
  float DeltaUsdv = 0;
  float SqrtSumUncert = 0;
};

// One anemometer's part of the file; the reference anemometer's stays empty.
struct AnnexKAnemometer {
  std::vector<AnnexKRegressionRow> RegressionBins;  // at most 26, in file order
  float Slope = 0;
  float Offset = 0;
  float R2 = 0;
  std::vector<AnnexKApplicationRow> ApplicationBins;  // at most 26, in file order
};

struct AnnexKData {
  float DirectionFrom = 0;
  float DirectionTo = 0;
  float SpeedAxisMin = 0;
  float SpeedAxisMax = 0;
  double RegressionStart = 0;  // date serials (0: 30 Dec 1899 00:00)
  double RegressionEnd = 0;
  std::int32_t RegressionCount = 0;
  double ApplicationStart = 0;
  double ApplicationEnd = 0;
  std::int32_t ApplicationCount = 0;
  std::vector<AnnexKAnemometer> Anemometers;  // index 1..N (index 0 unused)
};

// The number of a 10-character field: blanks, tabs and line feeds anywhere in the field are
// ignored; the longest leading decimal number (sign, digits with at most one point, exponent
// after E) is taken; 0 when there is none.
double AnnexKFieldNumber(std::string_view field);
// A whole-number field: the nearest integer, a half to the even neighbour.
std::int32_t AnnexKFieldCount(std::string_view field);
// A date-time line " dd/mm/yyyy hh:nn" (any separators): the date serial, or nothing when a
// piece is not a whole number.
std::optional<double> AnnexKDateTime(std::string_view line);

// Reads `path` for a run with `anemometers` anemometers of which `reference` is the primary.
// Nothing when the file cannot be opened or when its evaluation count is 2 or less (too few
// data). The file is closed in every case and deleted when `erase` is true. A file that ends
// early keeps what was read up to its end; bin lines beyond 26 in a block are dropped.
std::optional<AnnexKData> ReadAnnexKFile(const std::filesystem::path& path, int anemometers, int reference,
                                         bool erase);

}  // namespace velantis
