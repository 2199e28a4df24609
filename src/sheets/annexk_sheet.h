#pragma once

// The AnnexK result sheet: the in-situ comparison of every control anemometer with the
// reference (primary) anemometer, from the engine's AnnexK.txt: two tables per control
// anemometer (evaluation period with its fitted line, application period with the deviations)
// and one comparison chart per control anemometer.

#include <string>
#include <vector>

#include "sheets/annexk_file.h"

namespace velantis {

class Application;
class Worksheet;
struct Locale;
struct RunInputs;

// The sheet rows of one control anemometer's bin rows; last = first - 1 when it has none.
inline constexpr const char* kAnnexKSheetName = "AnnexK";

// The height of anemometer `anemometer` (1-based) of the run; 0 for a number of no anemometer.
float AnnexKAnemometerHeight(const RunInputs& state, int anemometer);

struct AnnexKTableRows {
  int anemometer = 0;
  int RegressionFirstRow = 0;
  int RegressionLastRow = 0;
  int ApplicationFirstRow = 0;
  int ApplicationLastRow = 0;
};

// Deletes the sheet "AnnexK"; with wind speed from two or more anemometers and AnnexK.txt in the
// working folder, re-creates it after "Shear" and fills it. AnnexK.txt is deleted when the erase
// option is on. Shows no message.
void BuildAnnexKSheet(Application& app, const RunInputs& state);

// The tables from row 1 down, control anemometers from the highest number down (the reference
// skipped); the row numbers of each, in that order.
std::vector<AnnexKTableRows> WriteAnnexKTables(Worksheet& sheet, const AnnexKData& data, const RunInputs& state,
                                               const Locale& locale);

// One comparison chart per control anemometer, in the order of `rows`.
void AddAnnexKCharts(Worksheet& sheet, const AnnexKData& data, const std::vector<AnnexKTableRows>& rows,
                     const RunInputs& state, const Locale& locale);

// The chart title of a control anemometer (lines separated by a line feed).
std::string AnnexKChartTitle(const AnnexKData& data, float controlHeight, float referenceHeight, bool greek,
                             const Locale& locale);

}  // namespace velantis
