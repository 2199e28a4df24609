// The daily correlation: the correlation coefficient and the time shift of every period of
// belvanne.txt against time ("DailyCorrel.png") and the same periods as a table on the Belvanne
// sheet, 17 rows below the picture's row.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "correlation/corr_graphs.h"
#include "pictures/graph_export.h"
#include "pictures/graphsa_support.h"
#include "pictures/graphsb_support.h"
#include "host/model/workbook.h"
#include "host/model/range.h"
#include "host/model/worksheet.h"
#include "results/output_text.h"
#include "results/library_text_fields.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// Columns count from 1 and both ends belong to the field, as in the neighbouring fields 1 to 8 and
// 9 to 19 of ReadDailyPeriods.
int WholeField(const std::string& line, int first, int last) {
  return RoundHalfEvenToInt(FixedNumber(line, first, last));
}

// Date-time of the 16 characters from column p: dd?mm?yyyy?hh?nn.
double FieldDateTime(const std::string& line, int p) {
  // With p = 104 the day is read from columns 104-105, the month from 107-108, the year from
  // 110-113, the hour from 115-116 and the minute from 118-119. The separators between them are
  // skipped unchecked, and the seconds are set to 0.
  return DateTimeFromParts(WholeField(line, p + 6, p + 9), WholeField(line, p + 3, p + 4), WholeField(line, p, p + 1),
                           WholeField(line, p + 11, p + 12), WholeField(line, p + 14, p + 15), 0);
}

float DailySingle(const std::string& line, int first, int last) {
  return static_cast<float>(FixedNumber(line, first, last));
}

// Needs at least one period, because the axis limits start from periods[0]; DrawDailyCorrelation
// returns early on an empty list. Subset 0 is the coefficient and subset 1 the time shift, both
// over the same times.
void DrawDailyPicture(CorrGraphContext& c, const std::vector<DailyPeriod>& periods, const std::string& word) {
  const bool greek = c.Greek();
  const bool cup = c.run.CupLidarMode;
  const int n = static_cast<int>(periods.size());
  XyGraph& g = c.Xy();
  g.SetSubsets(2);
  g.SetPoints(n);
  g.SetMissingMarks(kMissingPoint);
  g.open_278 = true;
  g.subtitle_bold = false;
  g.font_size_class = 0;
  g.open_381 = 1;
  g.open_299 = 3;
  g.other_settings[67] = 1;
  g.open_352 = true;
  g.open_348 = 0;
  g.other_settings[198] = 1;
  g.export_option = 2;
  for (int k = 0; k < n; ++k) {
    const float x = static_cast<float>(periods[std::size_t(k)].Time);
    g.SetPoint(0, k, x, periods[std::size_t(k)].CorrCoeff);
    g.SetPoint(1, k, x, periods[std::size_t(k)].TimeShift);
  }
  g.SetColour(0, ColourFromArgb(128, 51, 102, 153));
  g.SetPointStyle(0, 5);
  g.SetLegend(0, "Corr.Coef");
  g.SetColour(1, ColourFromArgb(255, 102, 102, 51));
  g.SetPointStyle(1, 4);
  g.SetLegend(1, "time shift");
  // The first subset goes with the left axis and the second with the right one, so the order of
  // the two SetPoint calls and this count belong together.
  g.left_axis_subsets = 1;
  g.plotting_style = kPlotPoints;
  g.x_scale.mode = kScaleAutomatic;
  g.x_scale.manual_grid = false;
  g.x_axis_dates = true;

  SetCorrFonts(g);
  const std::string calm = BlankedGraphNumber(c.run.CalmSpeed);
  if (greek) {
    g.title = "Ημερήσια μεταβολή του συντελεστή συσχέτισης ταχυτήτων";
    g.subtitle = "Δεδομένα με 80% ημερ.διαθεσιμότητα και Uημέρας >" + calm + "m/s και στις 2 περιοχές";
    g.y_caption = "Συντ. συσχέτισης";
    g.right_y_caption = "χρονική διαφορά [min]";
  } else {
    g.title = "Corr.coefficient of wind speed per " + word;
    g.subtitle = std::string("Conditions ") + (cup ? "for both Mast-Lidar" : "in both sites") + " (" + word +
                 "-averaged): U >" + calm + "m/s and data availability >80%";
    g.y_caption = "Corr. coefficient";
    g.right_y_caption = "Time shift [min]";
  }
  g.x_caption.clear();

  // Left axis: the coefficients with a margin, never beyond -1 and 1.
  float cmin = periods[0].CorrCoeff, cmax = periods[0].CorrCoeff;
  float tmin = periods[0].TimeShift, tmax = periods[0].TimeShift;
  for (const DailyPeriod& p : periods) {
    cmin = std::min(cmin, p.CorrCoeff);
    cmax = std::max(cmax, p.CorrCoeff);
    tmin = std::min(tmin, p.TimeShift);
    tmax = std::max(tmax, p.TimeShift);
  }
  g.y_scale.mode = kScaleFixedBoth;
  // Coefficients from 0.83 to 0.96 round to 0.8 and 1.0, and the margin makes 0.6 and 1.2; the
  // limit below cuts the top to 1.0. Rounding moves a value by at most 0.05, so the margin of 0.2
  // still keeps the points inside the axis.
  if (cmin != cmax) {
    g.y_scale.minimum = RoundHalfEven(cmin, 1) - 0.2;
    g.y_scale.maximum = RoundHalfEven(cmax, 1) + 0.2;
    g.y_scale.manual_grid = false;
  } else {
    // One period, or periods with equal coefficients, would leave no spread to scale by. A value
    // of 0.9 gets an axis from 0.8 to 1.0 with fixed grid steps.
    g.y_scale.minimum = double(cmin) - 0.1;
    g.y_scale.maximum = double(cmax) + 0.1;
    g.y_scale.manual_grid = true;
    g.y_scale.grid_step = 0.05;
    g.y_scale.tick_step = 0.01;
  }
  g.y_scale.minimum = std::max(g.y_scale.minimum, -1.0);
  g.y_scale.maximum = std::min(g.y_scale.maximum, 1.0);

  // Right axis: the time shifts with two time steps either side.
  const double s = c.TimeStep();
  g.right_y_scale.mode = kScaleFixedBoth;
  g.right_y_scale.minimum = double(tmin) - 2 * s;
  g.right_y_scale.maximum = double(tmax) + 2 * s;
  g.right_y_scale.manual_grid = true;
  // r is the axis length in time steps and picks the grid spacing. With a step of 10 and shifts
  // from -10 to 20 the axis runs from -30 to 40, so r is 7, the grid step 20 and the tick step 10.
  // Rounding to 6 decimals keeps a ratio such as 5.9999999 from falling under the wrong bound. A
  // step of 0 or less avoids the division and takes 72, which leads to the last branch and its
  // automatic grid.
  const double r = s > 0 ? RoundHalfEven((g.right_y_scale.maximum - g.right_y_scale.minimum) / s, 6) : 72;
  if (r < 6) {
    g.right_y_scale.grid_step = s, g.right_y_scale.tick_step = s;
  } else if (r < 12) {
    g.right_y_scale.grid_step = 2 * s, g.right_y_scale.tick_step = s;
  } else if (r < 36) {
    g.right_y_scale.grid_step = 6 * s, g.right_y_scale.tick_step = s;
  } else if (r < 72) {
    g.right_y_scale.grid_step = 60 * s, g.right_y_scale.tick_step = 20 * s;
  } else {
    g.right_y_scale.manual_grid = false;
  }
  // The name has to match the entry in the picture list of corr_finish.cpp, which finds the file
  // by it and places it at CursorRow.
  ExportCorrPicture(g, 1200, 500, "DailyCorrel.png");
}

// CursorRow has to be set already, which FinishCorrelationRun does before it draws the graphs.
// Outside developer mode it is 3002, so the caption stands in row 3019, the headings in 3020 and
// the first period in 3021.
void WriteDailyTable(CorrGraphContext& c, const std::vector<DailyPeriod>& periods, const std::string& word) {
  Worksheet& ws = c.belvanne;
  const bool cup = c.run.CupLidarMode;
  const int t = c.run.CursorRow + 17;
  const int n = static_cast<int>(periods.size());
  ws.SetValue(t, 3, "Corresponding Table of the above graph");
  ws.SetValue(t, 6, "( " + word + "-averaged values )");
  ws.SetValue(t + 1, 3, "Date");
  ws.SetValue(t + 1, 4, "CorrCoeff");
  ws.SetValue(t + 1, 5, "TimeShift");
  ws.SetValue(t + 1, 6, std::string("Uave_") + (cup ? "Cup" : "Ref"));
  ws.SetValue(t + 1, 7, std::string("Uave_") + (cup ? "Lidar" : "Target"));
  ws.SetValue(t + 1, 8, std::string("DIRave_") + (cup ? "Vane" : "Ref"));
  ws.SetValue(t + 1, 9, std::string("DIRave_") + (cup ? "Lidar" : "Target"));
  // The formats cover rows t + 2 to t + 1 + n, the same rows the loop below fills, so a change to
  // the row offset has to be made in both. With no periods the range would end above its start.
  ws.GetRange(t + 2, 3, t + 1 + n, 3).SetNumberFormat("yyyy-mm-dd");
  ws.GetRange(t + 2, 4, t + 1 + n, 4).SetNumberFormat("0.000");
  ws.GetRange(t + 2, 6, t + 1 + n, 7).SetNumberFormat("0.00");
  ws.GetRange(t + 2, 8, t + 1 + n, 9).SetNumberFormat("0.0");
  ws.GetRange(t + 1, 3, t + 1 + n, 9).SetHorizontalAlignment(HAlign::Center);
  for (int k = 1; k <= n; ++k) {
    const DailyPeriod& p = periods[std::size_t(k - 1)];
    const int row = t + 1 + k;
    // The date goes in as the workbook's own serial number; the format set above shows the day and
    // hides a time of day.
    ws.SetValue(row, 3, ws.workbook().SerialOfDate(p.Time));
    ws.SetValue(row, 4, double(p.CorrCoeff));
    ws.SetValue(row, 5, double(p.TimeShift));
    ws.SetValue(row, 6, double(p.RefSpeed));
    ws.SetValue(row, 7, double(p.TargetSpeed));
    ws.SetValue(row, 8, double(p.RefDirection));
    ws.SetValue(row, 9, double(p.TargetDirection));
  }
}

}  // namespace

// A missing file is no error: it gives an empty list, and DrawDailyCorrelation then makes neither
// picture nor table.
std::vector<DailyPeriod> ReadDailyPeriods(const std::filesystem::path& file) {
  std::vector<DailyPeriod> periods;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return periods;
  std::vector<std::string> lines = ReadGraphTextLines(file);
  // A line end after the last line gives no period.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The loop starts at 1 because the first line is not a period, so a file with that line alone
  // gives an empty list.
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    DailyPeriod p;
    // The fields are found by column position, not by separators, so these numbers must follow the
    // engine's layout exactly. Columns 56 to 103 are not read.
    p.RefSpeed = DailySingle(line, 1, 8);
    p.RefDirection = DailySingle(line, 9, 19);
    p.TargetSpeed = DailySingle(line, 20, 27);
    p.TargetDirection = DailySingle(line, 28, 38);
    p.TimeShift = DailySingle(line, 39, 46);
    p.CorrCoeff = DailySingle(line, 47, 55);
    p.Time = FieldDateTime(line, 104);
    periods.push_back(p);
  }
  return periods;
}

// The exact comparisons work because whole hours of this size are held exactly in a float. Other
// lengths are given in days: 48 hours gives the number 2 followed by "days". The word goes into
// the English title and subtitle and the table's caption.
std::string DailyPeriodWord(float hours) {
  if (hours == 24.0f) return "day";
  if (hours == 72.0f) return "3day";
  if (hours == 168.0f) return "week";
  if (hours == 720.0f) return "month";
  return BlankedGraphNumber(hours / 24.0f) + "days";
}

void DrawDailyCorrelation(CorrGraphContext& c) {
  const std::vector<DailyPeriod> periods = ReadDailyPeriods(c.File(exchange_file::kDailyCorrelation));
  // Both steps below rely on at least one period.
  if (periods.empty()) return;
  const std::string word = DailyPeriodWord(c.run.Settings[belvanne_slot::kPeriodHours]);
  DrawDailyPicture(c, periods, word);
  WriteDailyTable(c, periods, word);
}

}  // namespace velantis
