// The diurnal variation of the shear exponent: "ws2.png" over all months and sectors and
// "ws3.png" per calendar month over the sector choice of the setting DWSconstants, both over
// the speed bins that lie wholly inside the setting's speed range.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "graphs/graphsa_diurnal_shear.h"

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "graphs/graphsa_graphs.h"
#include "pictures/graphsa_support.h"
#include "host/model/application.h"
#include "host/model/cell_value.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "host/text/vb_date.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/output_sheet_cells.h"
#include "results/output_text.h"
#include "results/run_state.h"

namespace velantis {

namespace {

// The setting is read by position: characters 1-2 are the lower speed, 3-4 the upper speed, and
// from 5 on "best", "all" or a two-character sector number. "0710best" is 7 to 10 m/s in the best
// sector.
constexpr const char* kSettingName = "DWSconstants";
constexpr const char* kDefaultSetting = "0710best";

// Being noreturn, it lets the callers use their parsed optionals straight after the check.
[[noreturn]] void BadSetting(const std::string& text, const std::string& why) {
  throw std::runtime_error("The setting " + std::string(kSettingName) + " \"" + text + "\" is not valid: " + why +
                           " (expected for example \"0710best\", \"0812all\" or \"071003\")");
}

// Characters from..from+count-1 (1-based) of the text, as far as it has them.
std::string Mid(const std::string& text, std::size_t from, std::size_t count) {
  // The test keeps substr from throwing when the text ends before the start position. From
  // "071003", position 5 with count 4 gives "03".
  return from - 1 < text.size() ? text.substr(from - 1, count) : std::string();
}

}  // namespace

// An empty setting is filled in with the default text, and the speeds then come from the initial
// values of DiurnalSelection, so those and kDefaultSetting must be changed together.
DiurnalSelection ReadDiurnalSelection(SettingsStore& store, int best_sector) {
  DiurnalSelection sel;
  const std::string text = RegValueText(store.Read(kSettingName));
  if (text.empty()) {
    store.Write(kSettingName, std::string(kDefaultSetting));
    sel.chosen_sector = best_sector;
    return sel;
  }
  const std::optional<double> u1 = ParseNumber(Mid(text, 1, 2));
  const std::optional<double> u2 = ParseNumber(Mid(text, 3, 2));
  if (!u1 || !u2) BadSetting(text, "characters 1 to 4 are not the two speeds");
  sel.u1 = *u1;
  sel.u2 = *u2;
  // The words are matched exactly, in lower case, and whatever follows them is ignored. Text that
  // is neither word is read as a sector number.
  if (Mid(text, 5, 4) == "best") {
    sel.chosen_sector = best_sector;
  } else if (Mid(text, 5, 3) == "all") {
    sel.all_sectors = true;
  } else {
    const std::optional<double> number = ParseNumber(Mid(text, 5, 2));
    // A number that does not convert to a 16-bit integer is refused like text that is no number.
    // Whether the run has such a sector is checked only when the monthly graph is drawn.
    const std::optional<int16_t> sector = number ? ToInteger(*number) : std::nullopt;
    if (!sector) BadSetting(text, "characters 5 and 6 are neither \"best\", \"all\" nor a sector number");
    sel.chosen_sector = *sector;
  }
  return sel;
}

// An empty problem means the setting was used. On a failure the default is returned with the
// message, and the stored text is not replaced here, so the message returns at the next run until
// the user corrects it.
DiurnalSelection ReadDiurnalSelectionOrDefault(SettingsStore& store, int best_sector, std::string& problem) {
  problem.clear();
  try {
    return ReadDiurnalSelection(store, best_sector);
  } catch (const std::runtime_error& e) {
    problem = std::string(e.what()) + ". The graphs use the default \"" + kDefaultSetting + "\".";
    DiurnalSelection sel;
    sel.chosen_sector = best_sector;
    return sel;
  }
}

namespace {

// Count-weighted mean shear exponent of hour h over months [m1, m2] and sectors [s1, s2], the
// speed bins in the range; nothing when the hour holds less than the minimum data.
struct HourMean {
  bool valid = false;
  float value = 0;
  // Filled in even when valid is false, so that callers can total the records.
  double count = 0;
};

// Each cell's mean exponent is weighted by its record count: 0.20 over 30 records and 0.10 over 10
// give (6 + 1) / 40 = 0.175.
HourMean MeanOfHour(const RunState& s, const std::array<bool, kSpeedBins + 1>& bins, int h, int m1, int m2, int s1,
                    int s2) {
  double w = 0, nh = 0;
  for (int m = m1; m <= m2; ++m) {
    for (int sector = s1; sector <= s2; ++sector) {
      for (int b = 1; b <= kSpeedBins; ++b) {
        if (!bins[std::size_t(b)]) continue;
        const int c = s.SectorBinHourMonthCounts(sector, b, h, m);
        // Cells without records are skipped before their mean is read.
        if (c <= 0) continue;
        w += double(s.SectorBinHourMonthStats(sector, b, h, m, 1)) * c;
        nh += c;
      }
    }
  }
  HourMean out;
  out.count = nh;
  // The minimum is set in hours and converted to records: with 600 s records and a minimum of 2
  // hours it is 6 * 2 = 12. The separate test for nh > 0 prevents a division by zero when the
  // minimum is 0.
  const double threshold = 3600.0 / s.TimeStepSeconds * s.MinBinHours;
  if (nh > 0 && nh >= threshold) {
    out.valid = true;
    out.value = static_cast<float>(w / nh);
  }
  return out;
}

// The value axis from the automatic scale, on tenths, at least 0.25 wide. The maximum is rounded
// up, so that no hour above the tenth below it (0.25 under a maximum of 0.2) falls off the plot.
void SetShearValueAxis(XyGraph& g) {
  // The automatic limits must be computed before the mode is fixed, and the points must already be
  // set, since the limits come from them.
  g.y_scale.mode = kScaleAutomatic;
  g.ComputeAutoScale();
  const double ymin = g.y_scale.minimum, ymax = g.y_scale.maximum;
  g.y_scale.mode = kScaleFixedBoth;
  // Rounding to the nearest tenth can land above the lowest point, so another tenth is taken off:
  // 0.18 rounds to 0.2 and gives 0.1. With a highest value of 0.19 the maximum is 0.2, which the
  // width rule below raises to 0.35.
  g.y_scale.minimum = RoundHalfEven(ymin, 1) - 0.1;
  g.y_scale.maximum = RoundUpTo(ymax, 1) + (ymax < 0 ? 0.05 : 0.0);
  if (g.y_scale.maximum - g.y_scale.minimum < 0.25) g.y_scale.maximum = g.y_scale.minimum + 0.25;
}

// The hours are plotted as 0 to 23, so the axis ends at 23 and not 24, with a grid line every six
// hours.
void SetHourAxes(XyGraph& g) {
  g.x_scale.manual_grid = true;
  g.x_scale.grid_step = 6;
  g.x_scale.tick_step = 1;
  g.x_scale.mode = kScaleFixedBoth;
  g.x_scale.minimum = 0;
  g.x_scale.maximum = 23;
  g.y_scale.manual_grid = true;
  g.y_scale.grid_step = 0.1;
  g.y_scale.tick_step = 0.02;
}

struct MonthStyle {
  std::array<int, 3> rgb;
  int point_style;
};

// Indexed from 0 for January. Some point styles occur twice, as 5 does for January and July, so
// the colour is needed to tell those months apart.
constexpr std::array<MonthStyle, 12> kMonthStyles = {{{{0, 51, 204}, 5},
                                                      {{51, 102, 204}, 9},
                                                      {{0, 128, 128}, 1},
                                                      {{0, 204, 102}, 0},
                                                      {{0, 102, 0}, 6},
                                                      {{204, 51, 0}, 11},
                                                      {{255, 0, 0}, 5},
                                                      {{165, 0, 33}, 9},
                                                      {{153, 102, 51}, 10},
                                                      {{102, 102, 51}, 4},
                                                      {{102, 51, 0}, 8},
                                                      {{0, 0, 204}, 11}}};

// Only the month of the date is formatted, so the year and day are arbitrary. For English results
// the name is read from the run's TempData sheet, where January is at 14 and December at 25;
// without the sheet the legend is empty.
std::string MonthLegend(GraphForm& form, int m) {
  const RunState& s = form.run;
  // Greek results: the abbreviated month name of the regional settings, which are Greek there.
  if (s.GreekResults) return FormatDate(DateSerial(2000, m, 1), "mmm", OutputLocale(form.app, true));
  Worksheet* temp = FindRunSheet(form.app, s, "TempData");
  return temp != nullptr ? temp->Value(m + 13, 26).AsText() : std::string();
}

// A bin counts only when both its edges lie in the range: 7 to 10 m/s with 1 m/s bins takes 7-8,
// 8-9 and 9-10, while a bin from 6.5 to 7.5 is left out. The last bin needs an upper edge in
// SpeedBinEdges too.
std::array<bool, kSpeedBins + 1> BinsInRange(const RunState& s, const DiurnalSelection& sel) {
  std::array<bool, kSpeedBins + 1> bins{};
  for (int b = 1; b <= kSpeedBins; ++b) {
    bins[std::size_t(b)] = s.SpeedBinEdges[std::size_t(b)] >= sel.u1 && s.SpeedBinEdges[std::size_t(b) + 1] <= sel.u2;
  }
  return bins;
}

}  // namespace

void DrawDiurnalShearAllData(GraphForm& form, const DiurnalSelection& sel) {
  const RunState& s = form.run;
  const bool gr = s.GreekResults;
  const auto bins = BinsInRange(s, sel);
  const int sectors = s.SectorCount;
  const std::string u1 = FormatNumber(sel.u1, "#0"), u2 = FormatNumber(sel.u2, "#0");
  XyGraph& g = form.Pesgo1;
  g.Reset();
  g.SetPoints(24);
  double n = 0;
  for (int h = 0; h < 24; ++h) {
    const HourMean mean = MeanOfHour(s, bins, h, 1, 12, 1, sectors);
    // Added before the validity test, so the subtitle's total includes the records of hours too
    // thinly filled to be plotted.
    n += mean.count;
    if (mean.valid) {
      g.SetPoint(0, h, float(h), mean.value);
    } else {
      // The point is still set, with the missing mark, so that all 24 positions are filled and the
      // hour shows as a gap.
      g.SetPoint(0, h, kMissingPoint, kMissingPoint);
    }
  }
  g.SetMissingMarks(kMissingPoint);
  g.plotting_style = kPlotPoints;
  g.grid_line_control = 2;
  g.SetColour(0, ColourFromArgb(255, 0, 128, 128));
  SetHourAxes(g);
  SetStandardGraphFonts(g, 1.2);
  g.open_381 = 1;
  g.title = gr ? "Ωριαία μεταβολή του εκθέτη α" : "Diurnal variation of wind shear";
  g.x_caption = gr ? "Ώρα" : "Hour";
  g.y_caption = gr ? "Εκθέτης Εκθετικού Νόμου α" : "Power Law Exponent coef. α";
  g.subtitle = (gr ? "Όλες οι διευθύνσεις και " : "All directions - ") + u1 + "m/s < U < " + u2 + "m/s  (" +
               FormatNumber(n, "0") + " ";
  // The time step is printed in whole minutes, so 600 s reads "10min-averaged data"; below a
  // minute that would round to 0 or 1, and the step is left out.
  if (s.TimeStepSeconds >= 60) {
    g.subtitle += FormatNumber(s.TimeStepSeconds / 60.0, "0") + (gr ? "-λεπτα δεδομένα)" : "min-averaged data)");
  } else {
    g.subtitle += gr ? " δεδομένα)" : " data)";
  }
  // Comes after the points and the missing mark are set, because it scales the axis from them.
  SetShearValueAxis(g);
  WriteGraphPicture(g, 800, 500, "ws2.png");
}

void DrawDiurnalShearPerMonth(GraphForm& form, const DiurnalSelection& sel) {
  const RunState& s = form.run;
  const bool gr = s.GreekResults;
  const auto bins = BinsInRange(s, sel);
  const int sectors = s.SectorCount;
  const std::string u1 = FormatNumber(sel.u1, "#0"), u2 = FormatNumber(sel.u2, "#0");
  XyGraph& g = form.Pesgo1;

  // The warning when the chosen sector is not the one of the largest energy share.
  std::string label;
  // The upper limit is tested before the labels are indexed. A sector of 0 or below passes without
  // a label and ends as a picture without points.
  if (!sel.all_sectors && sel.chosen_sector > 0) {
    if (sel.chosen_sector > kMaxSectors) {
      throw std::runtime_error("The setting " + std::string(kSettingName) + " names sector " +
                               std::to_string(sel.chosen_sector) + ", beyond the 64 direction sectors");
    }
    const auto c = std::size_t(sel.chosen_sector);
    label = gr ? s.SectorLabelsGr[c] : s.SectorLabelsEn[c];
    // The sectors are compared by label. The message only warns: the chosen sector is still the
    // one drawn.
    if (label != form.best_sectors.bestEnergy.name) {
      form.app.ui().Message("Attention:\r\n12month Diurnal Shear: Not the best direction is selected", "Velantis",
                            MsgIcon::Exclamation, MsgButtons::Ok);
    }
  }

  // "ws3.png": one curve per calendar month.
  g.Reset();
  g.SetSubsets(12);
  g.SetPoints(24);
  g.plotting_style = kPlotPoints;
  g.grid_line_control = 2;
  g.font_size_class = 0;
  g.title_font = "Verdana";
  g.subtitle_bold = false;
  g.label_font = "Arial";
  g.open_381 = 1;
  g.title = gr ? "Ωριαία μεταβολή του εκθέτη α ανά μήνα" : "Diurnal variation of wind shear per month";
  g.x_caption = gr ? "Ώρα" : "Hour";
  g.y_caption = gr ? "Εκθέτης Εκθετικού Νόμου α" : "Power Law Exponent coef. α";
  const std::string range = "  " + u1 + "m/s < U < " + u2 + "m/s";
  if (sel.all_sectors) {
    g.subtitle = (gr ? "Όλες οι διευθύνσεις - " : "All directions - ") + range;
  } else if (sel.chosen_sector == form.best_sectors.bestEnergy.sector) {
    g.subtitle = gr ? "Κύρια διεύθυνση (" + label + ") μόνο και " + range : "Main dir. only (" + label + ") and " + range;
  } else {
    g.subtitle = gr ? "Μόνο από " + label + " διεύθυνση και " + range : "Only from " + label + " sector and " + range;
  }
  g.open_299 = 3;
  g.open_348 = 1;
  g.open_352 = true;
  // Graph subsets count from 0 and the statistics from month 1, hence m here and m - 1 in the loop
  // below.
  for (int m = 0; m < 12; ++m) {
    const MonthStyle& st = kMonthStyles[std::size_t(m)];
    g.SetColour(m, ColourFromArgb(255, st.rgb[0], st.rgb[1], st.rgb[2]));
    g.SetPointStyle(m, st.point_style);
  }
  g.SetMissingMarks(kMissingPoint);
  g.open_278 = true;
  // One sector is treated as a range of length one, so MeanOfHour needs no special case for it.
  const int s1 = sel.all_sectors ? 1 : sel.chosen_sector;
  const int s2 = sel.all_sectors ? sectors : sel.chosen_sector;
  // Passing the kMaxSectors limit does not mean the run has the sector: number 20 in a run of 12
  // sectors gives twelve curves without points instead of reading statistics that do not exist.
  const bool sector_exists = s1 >= 1 && s2 <= sectors;
  for (int m = 1; m <= 12; ++m) {
    g.SetLegend(m - 1, MonthLegend(form, m));
    g.SetLineStyle(m - 1, kLineThin);
    for (int h = 0; h < 24; ++h) {
      // The minimum data applies to each month by itself, so an hour can be missing here although
      // the all-months graph shows it.
      const HourMean mean = sector_exists ? MeanOfHour(s, bins, h, m, m, s1, s2) : HourMean{};
      g.SetX(m - 1, h, float(h));
      g.SetY(m - 1, h, mean.valid ? mean.value : kMissingPoint);
    }
  }
  SetHourAxes(g);
  SetShearValueAxis(g);
  WriteGraphPicture(g, 900, 500, "ws3.png");
}

// Both graphs use one selection, read once, so they cover the same speed range. The all-data
// picture is written first and therefore exists even if the monthly one throws over its sector
// number. The best sector must already be set in the form.
void PE_Diurnal_Shear_Exp(GraphForm& form, SettingsStore& store) {
  // A setting that cannot be read does not cost the run its graphs: the default is drawn and the
  // user told why.
  std::string problem;
  const DiurnalSelection sel = ReadDiurnalSelectionOrDefault(store, form.best_sectors.bestEnergy.sector, problem);
  if (!problem.empty()) form.app.ui().Message(problem, "Velantis: Warning", MsgIcon::Exclamation, MsgButtons::Ok);
  DrawDiurnalShearAllData(form, sel);
  DrawDiurnalShearPerMonth(form, sel);
}

// Uses the form's own settings store when it has one; otherwise it opens the default file in a
// store that lives only for this call.
void PE_Diurnal_Shear_Exp(GraphForm& form) {
  if (form.settings != nullptr) {
    PE_Diurnal_Shear_Exp(form, *form.settings);
    return;
  }
  SettingsStore store(SettingsStore::DefaultFile());
  PE_Diurnal_Shear_Exp(form, store);
}

}  // namespace velantis
