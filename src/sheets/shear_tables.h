#pragma once

// The steps of the Shear sheet and the rules its tables share: the values read from Uhub_d.txt,
// the minimum-data rule and note, the height note, speed-bin rows hidden below 5 m/s, the
// average rows, the double outline, the pair banding and the small grey notes.

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/model/style.h"
#include "results/bounded_array.h"

namespace velantis {

class Application;
class Range;
class Worksheet;
struct RunInputs;
struct RunState;

inline constexpr int kShearMaxSectors = 64;
inline constexpr int kShearMaxLevels = 12;
inline constexpr int kShearBins = 26;

// One line of Uhub_d.txt's sector sections.
struct SpeedCountStats {
  int count = 0;
  float mean = 0;
  float maximum = 0;
};
// One line of Uhub_d.txt's bin section: the reference anemometer's and the hub-height mean.
struct HubBinSpeeds {
  int count = 0;
  float firstMean = 0;
  float secondMean = 0;
};

// Uhub_d.txt: hub height per sector, each level per sector, hub height per speed bin. What the
// file does not hold stays zero.
struct HubProfile {
  std::array<SpeedCountStats, kShearMaxSectors + 1> hubSectors{};  // 1..64
  std::vector<std::array<SpeedCountStats, kShearMaxSectors + 1>> levelSectors =
      std::vector<std::array<SpeedCountStats, kShearMaxSectors + 1>>(kShearMaxLevels + 1);  // [level 1..12][sector]
  std::array<HubBinSpeeds, kShearBins + 1> bins{};  // 1..26
};

HubProfile ReadHubProfile(const std::filesystem::path& file, int sectorCount, int maxLevels);

// What the steps of one BuildShearSheet call hand to each other.
struct ShearContext {
  ShearContext(Application& a, Worksheet& ws, const RunState& s, HubProfile profile)
      : app(a), sheet(ws), state(s), hub(std::move(profile)) {}

  Application& app;
  Worksheet& sheet;
  const RunState& state;
  HubProfile hub;
  int firstShearBin = 6;
  std::vector<double> meanSpeeds;  // 1..IC at [i - 1]
  double weightedAlpha = 0;
  double weightedAlphaSdv = 0;
  int tableRow = 67;  // header row of the last table placed
  int shearPictureRow = 0;

  int Anemometers() const;
  int Sectors() const;
  bool Greek() const;
  const std::string& Text(const std::string& english, const std::string& greek) const {
    return Greek() ? greek : english;
  }
};

// An element of an engine array, 0 when the array does not hold it (not allocated or out of
// bounds), so that a table shows an empty value instead of failing.
template <typename T, typename... Index>
T ArrayValueOrZero(const BoundedArray<T>& a, Index... index) {
  if (!a.allocated() || a.rank() != int(sizeof...(Index))) return T{};
  const int values[] = {int(index)...};
  for (int d = 0; d < a.rank(); ++d)
    if (values[d] < a.lower(d) || values[d] > a.upper(d)) return T{};
  return a(index...);
}

// ---- shared rules -------------------------------------------------------------------------
// Records a shown value needs: MinBinHours x 3600 / TimeStepSeconds, not rounded.
double ShearMinBinCount(const RunInputs& state);
// The smallest bin k whose lower edge is at least 5 m/s (27 when none is).
int ShearFirstBin(const RunInputs& state);
// Characters (code points) of a UTF-8 text.
int CodePointCount(const std::string& text);
// A number in the plain text form: a leading blank (or the minus sign), shortest form.
std::string PlainNumberText(double value);
// "Each cell must contain at least 1 hour of data to be displayed" and its Greek twin.
std::string ShearMinimumDataNote(const RunInputs& state);
// The height note; `withDirections` selects the form that names the direction sectors too.
std::string ShearHeightNote(const RunInputs& state, bool withDirections);
// Sector label of sector s in the results language.
const std::string& ShearSectorLabel(const RunInputs& state, int sector);

// A silver note: grey 192, not bold, 8 points; right-aligned when asked.
void WriteSilverNote(Worksheet& sheet, int row, int col, const std::string& text, bool rightAligned);
// A double thick frame around the block and no inner lines.
void ApplyDoubleOutline(const Range& block);
// Rows k and k + 1 of the block (1-based) get colour index 40 for k = k0, k0 + 4, ... <= limit.
void ApplyPairBanding(Worksheet& sheet, const Range& block, int k0, int limit);
// Grey font RGB(128, 128, 128).
Colour GreyFont();
// Rows R + 1 .. R + count hidden in one call.
void HideRows(Worksheet& sheet, int firstRow, int lastRow);
// "=Average(first:last)" in (row, col) with its value; the empty text when no number is shown.
void WriteAverageFormula(Worksheet& sheet, int row, int col, int firstRow, int lastRow);

// ---- the steps, in the order of the sheet ---------------------------------------------------
void WriteWindSpeedStatisticsTable(ShearContext& c);   // Shear Table 1
void WriteShearExponentTable(ShearContext& c);         // Shear Table 2
void WritePowerLawTable(ShearContext& c);              // Shear Table 3
void WriteDirectionSpeedTable(ShearContext& c);        // Shear Table 4
void WriteTurbulencePerHeightTable(ShearContext& c);   // Shear Table 5
void WriteDataDistributionTable(ShearContext& c);      // Shear Table 6
void WriteWeibullPerHeightTable(ShearContext& c);      // Shear Table 7
void WriteSpeedUpTable(ShearContext& c);               // Shear Table 8
void AddVerticalProfileChart(ShearContext& c);         // the mean vertical wind profile

// The first row of the block from which the profile chart draws its data (columns A to D): the
// chart's data, not part of the printed sheet.
constexpr int kShearProfileDataRow = 1000;

}  // namespace velantis
