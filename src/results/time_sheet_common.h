#pragma once

// Small pieces the time-pattern builders share: the TempData sheet and its month names, sheet
// removal and re-creation, number texts in the host's decimal form, host colour indexes, and
// the rich chart titles whose tail from a keyword on is set in a lighter font.

#include <string>

#include "host/model/chart.h"
#include "host/model/style.h"

namespace velantis {

class Application;
class Workbook;
class Worksheet;

// The host's ColorIndex constants used by these builders.
inline constexpr int kColourIndexAutomatic = -4105;
inline constexpr int kColourIndexNone = -4142;

// The active workbook of the host; throws HostError when there is none.
Workbook& TimeActiveWorkbook(Application& app);

// The chart-data sheet TempData of the workbook (throws HostError when missing).
Worksheet& TempDataSheet(Workbook& wb);

// TempData Z(m + 1): the long name of month m in the results language; Z(m + 13) the short one.
std::string LongMonthName(const Worksheet& tempData, int month);
std::string ShortMonthName(const Worksheet& tempData, int month);

// Fixed decimals with the host's decimal separator ("0", "0.0").
std::string TimeFixed(const Application& app, double value, int decimals);

// A palette index as a colour; the automatic constant gives the automatic colour.
Colour IndexColour(int colourIndex);

// Deletes every worksheet whose name equals `name` with the same letter case, each activated
// first and with the host's alerts off around the deletion. Returns the number deleted.
int DeleteWorksheetsNamedExactly(Application& app, Workbook& wb, const std::string& name);
// Deletes the worksheet of that name, letter case not counting, when there is one.
bool DeleteWorksheetNamed(Application& app, Workbook& wb, const std::string& name);

// Sets the chart title to `text` and, from the first occurrence of `keyword` (letter case of
// Latin letters not counting) to the end, applies `tail` to the font of the characters.
void SetTitleWithLightTail(ChartTitle& title, const std::string& text, const std::string& keyword,
                           bool setTailSize, double tailSize);

// Number of whole minutes of the time step as the pattern "#" shows it ("10" for 600 s).
std::string TimeStepMinutesText(long timeStepSeconds);

// The shortest decimal form of a single-precision value with a period ("80", "78.5").
std::string ShortestSingleText(float value);

}  // namespace velantis
