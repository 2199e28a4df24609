// The shear exponent against the air temperature for the main and the second direction
// sector ("ws_temp_dir<k>.png" from WShearPerTemp.bin and ws_temp.bin): every record as a
// point and the mean of each temperature bin with a bar of plus and minus one SD.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "graphs/graphsa_graphs.h"
#include "pictures/graphsa_support.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

// Plots the exponent against temperature, with one picture per record that has points and belongs
// to the main or the second sector. Both input files are loaded in full first; then the records
// are worked through on one shared graph, which is reset for each picture. Subset 0 takes the
// single points and subset 1 the bin means, whose SD bars are made of annotations. The helper here
// fills one annotation and advances the caller's index, so successive calls take successive slots.
// The input files may be erased once the loop is over.
void AddBarAnnotation(XyGraph& g, int& a, double x, double y, int type, GraphColour colour) {
  GraphAnnotation& an = g.Annotation(a++);
  an.x = x;
  an.y = y;
  an.type = type;
  an.colour = colour;
  an.text.clear();
}

}  // namespace

void PE_Temperature_and_Shear_Exp(GraphForm& form) {
  const RunState& s = form.run;
  if (s.InstrumentCount[kTemperature] < 1) return;
  std::error_code ec;
  // With an error_code these checks return false instead of throwing, so a path that can't be
  // examined counts as a missing file and the method ends quietly.
  if (!std::filesystem::is_regular_file(form.File(exchange_file::kShearPerTemperature), ec) ||
      !std::filesystem::is_regular_file(form.File(exchange_file::kShearTemperaturePairs), ec)) {
    return;
  }
  if (s.DirectionPosition == 0 || s.SpeedPosition == 0 || s.TemperaturePosition == 0) return;

  const int sectors = s.SectorCount;
  exchange::ShearTemperatureTable bins;
  std::vector<exchange::ShearTemperaturePoints> sector_points;
  {
    exchange::BinaryReader table = ReadBinaryInput(form.File(exchange_file::kShearPerTemperature));
    bins = exchange::ReadShearTemperatureTable(table, sectors);
    exchange::BinaryReader pairs_in = ReadBinaryInput(form.File(exchange_file::kShearTemperaturePairs));
    sector_points = exchange::ReadShearTemperaturePoints(pairs_in, sectors);
  }
  const int bin_count = static_cast<int>(bins.centre.size());
  // Turns the minimum hours into a number of records: a 600 s step and 2 hours give 6 * 2 = 12.
  // The 3600.0 keeps the division fractional for steps longer than an hour.
  const double threshold = 3600.0 / s.TimeStepSeconds * s.MinBinHours;
  // The settings hold sector numbers as numeric values; rounding to int makes the comparison with
  // a record's sector exact.
  const int main_sector = int(RoundHalfEven(s.Settings[vesk_slot::kMainSector]));
  const int second_sector = int(RoundHalfEven(s.Settings[vesk_slot::kSecondSector]));
  const bool gr = s.GreekResults;
  // Counts the pictures drawn, not the sectors. If the main sector has no points, the second
  // sector's picture becomes ws_temp_dir1.png; with both present, the order of the records decides
  // which is first.
  int k = 0;
  for (int record = 1; record <= sectors; ++record) {
    const exchange::ShearTemperaturePoints& read = sector_points[std::size_t(record - 1)];
    const int sector = read.sector;
    const int m = static_cast<int>(read.points.size());
    if (m < 1) continue;
    std::vector<std::pair<float, float>> pairs;
    for (int j = 0; j < m; ++j) pairs.emplace_back(read.points.x[std::size_t(j)], read.points.y[std::size_t(j)]);
    float share = 0;
    // The main sector is tested first, so its share is used if both settings name the same sector.
    if (sector == main_sector) {
      share = s.Settings[vesk_slot::kMainSectorShare];
    } else if (sector == second_sector) {
      share = s.Settings[vesk_slot::kSecondSectorShare];
    } else {
      continue;
    }
    // Protects the indexing below, where the labels use the sector number itself and the bin table
    // uses the number minus one.
    if (sector < 1 || sector > sectors) continue;
    const std::string name = gr ? s.SectorLabelsGr[std::size_t(sector)] : s.SectorLabelsEn[std::size_t(sector)];
    ++k;

    XyGraph& g = form.Pesgo1;
    g.Reset();
    g.SetSubsets(2);
    // The control's per-subset methods 2 (points) and 17 (points joined by a line).
    g.Style(0).plotting_code = kPlotPoints;
    g.Style(1).plotting_code = kPlotPointsAndLine;
    // Both subsets have m points; the bin curve needs n of them when a sector has fewer pairs
    // than there are temperature bins.
    const int points = std::max(m, bin_count);
    g.SetPoints(points);
    g.SetPointStyle(0, kPointHollowCircle);
    g.SetColour(0, ColourFromArgb(128, 128, 128, 128));
    g.SetLineStyle(1, kLineThick);
    const GraphColour bar = ColourFromArgb(128, 0, 102, 102);
    g.SetColour(1, bar);
    g.SetMissingMarks(kMissingPoint);
    g.open_278 = true;
    // Subset 1 starts out entirely missing, and the bin loop below fills in the bins with enough
    // records. A skipped bin therefore shows no point rather than a false one at zero.
    for (int j = 0; j < points; ++j) {
      if (j < m) {
        g.SetPoint(0, j, pairs[std::size_t(j)].first, pairs[std::size_t(j)].second);
      } else {
        g.SetPoint(0, j, kMissingPoint, kMissingPoint);
      }
      g.SetPoint(1, j, kMissingPoint, kMissingPoint);
    }
    g.other_settings[638] = 3;
    int a = 0;
    // The bin table is looked up by sector number, not by the record's place in the points file.
    const auto si = std::size_t(sector - 1);
    for (int i = 0; i < bin_count; ++i) {
      const auto ii = std::size_t(i);
      if (bins.sectors[si].count[ii] < threshold) continue;
      g.SetPoint(1, i, bins.centre[ii], bins.sectors[si].mean[ii]);
      // The position is read back from the graph so that the bar is centred on the stored point. A
      // mean of 0.15 with an SD of 0.05 gives a bar from 0.10 to 0.20.
      const double x = g.X(1, i), y = g.Y(1, i), d = bins.sectors[si].sd[ii];
      // A bin uses four annotations, so the third bin drawn takes slots 8 to 11; skipped bins use
      // none.
      AddBarAnnotation(g, a, x, y + d, kAnnotationBarTop, bar);
      AddBarAnnotation(g, a, x, y - d, kAnnotationBarBottom, bar);
      AddBarAnnotation(g, a, x, y + d, kAnnotationBarEnd, bar);
      AddBarAnnotation(g, a, x, y - d, kAnnotationBarEnd, bar);
    }
    g.annotations_shown = true;
    g.other_settings[154] = 1;
    g.title = gr ? "Μεταβολή του εκθέτη α με την θερμοκρασία" : "Wind shear vs temperature";
    g.x_caption = gr ? "Θερμοκρασία (°C)" : "Temperature (°C)";
    g.y_caption = gr ? "Εκθέτης Εκθετικού Νόμου α" : "Power Law Exponent coef. α";
    const std::string p = FormatNumber(double(share) * 100.0, "0.00");
    const std::string v1 = BlankedGraphNumber(s.Settings[vesk_slot::kShearStatsSpeedLow]), v2 = BlankedGraphNumber(s.Settings[vesk_slot::kShearStatsSpeedHigh]);
    g.subtitle = gr ? name + " διεύθυνση (" + p + "% του συνόλου των δεδομένων) και" + v1 + "m/s < U <" + v2 + "m/s"
                    : name + " sector (" + p + "% of total data) and" + v1 + "m/s < U <" + v2 + "m/s";
    g.SetLegend(0, "All data");
    g.SetLegend(1, "Bin average ± sdv");
    g.open_299 = 1;
    g.open_348 = 1;
    g.open_352 = true;
    // The exponent axis is fixed so that the sectors' pictures can be compared, while the
    // temperature axis follows the data.
    g.y_scale.mode = kScaleFixedBoth;
    g.y_scale.minimum = -0.3;
    g.y_scale.maximum = 0.3;
    g.y_scale.manual_grid = true;
    g.y_scale.grid_step = 0.1;
    g.y_scale.tick_step = 0.02;
    g.x_scale.mode = kScaleAutomatic;
    g.x_scale.manual_grid = false;
    SetStandardGraphFonts(g, 1.2, "Arial Narrow");
    g.open_381 = 1;
    g.export_option = 2;
    WriteGraphPicture(g, 800, 500, NumberedPictureName("ws_temp_dir", k));
  }
  // Erasing waits until here because the early returns above need the files left as they were.
  EraseIfAsked(form, exchange_file::kShearTemperaturePairs);
  EraseIfAsked(form, exchange_file::kShearPerTemperature);
}

}  // namespace velantis
