#pragma once

// The template's charts on a sheet that another spreadsheet program saved. Such programs rename
// charts ("Chart 1", "Chart 2", ... in drawing order), drop cell links of titles and drop charts
// they do not know; the commands find their charts by the template's names. A template chart is
// therefore recognised by what it is (its kind of plot, its place on the sheet and the ranges its
// series show), never by the name the file gives it.

#include <string>
#include <vector>

namespace velantis {

class ChartObject;
class Worksheet;
enum class ChartType;

// True when the two types draw the same kind of plot (columns or bars, lines, scatter, pie, area,
// radar): other programs keep the kind of plot but may change markers, stacking or depth.
bool SamePlotFamily(ChartType a, ChartType b);

// A template chart and the sheet's chart recognised as it (nullptr when the sheet has none).
struct TemplateChartMatch {
  const ChartObject* template_chart = nullptr;
  ChartObject* chart = nullptr;
};

// Pairs each chart of `tpl` with at most one chart of `ws`: one of the same kind of plot, anchored
// in (nearly) the same cell or showing some of the same ranges, or ranges that begin where the
// template's begin (a command points a chart at as many rows as its run has sectors or bins and
// may move it below them); the nearest and most alike first.
std::vector<TemplateChartMatch> MatchTemplateCharts(const Worksheet& tpl, Worksheet& ws);

// Gives every recognised chart its template name (a chart of the user's that holds such a name
// gets a free one), puts back the cell link of a title that the template links and the file lost,
// puts back the template's markers on a chart whose every series lost them, and adds the template
// charts the sheet lacks. One line per change in `restored`.
void RestoreTemplateCharts(const Worksheet& tpl, Worksheet& ws, std::vector<std::string>& restored);

// On a sheet the user edits and the commands write into (Input, PowerCurve, Belvanne, Belvanne2),
// the program's charts are the template's: those recognised as the template's (MatchTemplateCharts)
// and those of a template chart's name (the program's own names in a file it wrote; in another
// program's file RestoreTemplateCharts gave them to the charts it recognised and took them from
// the others). Every other chart read from the file is the user's, whatever the chart reader can
// read of it: it leaves the model and the save keeps it as the file holds it
// (Worksheet::LeaveChartToFile), a picture fill and its picture part included.
void LeaveUsersChartsToFile(const Worksheet& tpl, Worksheet& ws);

}  // namespace velantis
