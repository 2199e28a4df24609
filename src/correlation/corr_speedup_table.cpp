// The developer's speed-up ratio table of the Belvanne sheet, from C3001: the ratios of
// speedup.txt per sector and speed bin of the reference site, shown where enough concurrent
// data stand behind them.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_text.h"
#include "host/text/cell_address.h"
#include "host/model/palette.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/library_text_fields.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_row_heights.h"

namespace velantis {

namespace {

constexpr int kTitleRow = 3001;
constexpr int kHeaderRow = 3002;

struct SpeedUpCell {
  int count = 0;
  float ratio = 0;
};

struct SpeedUpFile {
  std::vector<SpeedUpCell> sector_bins;  // (s - 1) * nb + (b - 1)
  std::vector<SpeedUpCell> all_sectors;  // b - 1
};

bool ReadSpeedUpFile(const std::filesystem::path& file, int ns, int nb, SpeedUpFile& out, std::string* problem) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (problem) *problem = "the file " + file.string() + " cannot be opened";
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const std::size_t needed = 1 + std::size_t(ns + 1) * std::size_t(nb);
  if (lines.size() < needed) {
    if (problem) {
      *problem = "the file " + file.string() + " has " + std::to_string(lines.size()) + " lines where " +
                 std::to_string(needed) + " are needed";
    }
    return false;
  }
  std::size_t at = 1;
  for (int i = 0; i < ns * nb; ++i, ++at) {
    out.sector_bins.push_back({RoundHalfEvenToInt(FixedNumber(lines[at], 7, 16)), float(FixedNumber(lines[at], 17, 30))});
  }
  for (int b = 0; b < nb; ++b, ++at) {
    out.all_sectors.push_back({RoundHalfEvenToInt(FixedNumber(lines[at], 4, 13)), float(FixedNumber(lines[at], 14, 27))});
  }
  return true;
}

// The sector names over the columns, the average of each sector's bins from 4 m/s up (bins
// k+1.. nb) and the ratio of the mean speeds under all sectors.
void WriteSpeedUpAverages(Worksheet& sheet, const CorrelationRun& run, int k, int all_col, int average_row) {
  const int nb = run.CorrBinCount;
  const int ns = run.CorrSectorCount;
  const bool gr = run.GreekResults;
  const float mean_ref = run.Arrays.Result(kMeanRef, kQtySpeed, 0, 0);
  const float mean_target = run.Arrays.Result(kMeanTarget, kQtySpeed, 0, 0);
  const auto& names = gr ? run.Arrays.SectorNamesGr : run.Arrays.SectorNamesEn;
  for (int s = 1; s <= ns; ++s) {
    const int col = 3 + s;
    sheet.SetValue(kHeaderRow, col, names[std::size_t(s - 1)]);
    // The average of the bins from 4 m/s up; an empty cell where no ratio stands in that range
    // (or where no bin lies above 4 m/s).
    double sum = 0;
    int count = 0;
    for (int r = kHeaderRow + k + 1; r <= kHeaderRow + nb; ++r) {
      const CellValue v = sheet.Value(r, col);
      if (v.IsNumber()) {
        sum += v.Number();
        ++count;
      }
    }
    if (count > 0) {
      sheet.SetFormula(average_row, col,
                       "=AVERAGE(" + MakeCellAddress(kHeaderRow + k + 1, col) + ":" + MakeCellAddress(kHeaderRow + nb, col) + ")",
                       sum / count);
    } else {
      sheet.SetValue(average_row, col, "");
    }
  }
  const char* average = Pick(gr, "average", "μέση τιμή");
  sheet.SetValue(kHeaderRow, all_col, average);
  sheet.SetValue(average_row, 3, average);
  if (mean_ref != 0 && !IsNoValue(mean_ref) && !IsNoValue(mean_target)) {
    sheet.SetValue(average_row, all_col, mean_target / mean_ref);
  } else {
    sheet.SetValue(average_row, all_col, "");
  }
  sheet.GetRange(kHeaderRow + 1, 4, average_row, all_col).SetNumberFormat("0.0000");
}

// The table proper: header row, bin rows and average row; label, sector and all-sector columns;
// the bins below 4 m/s (1..k) hidden.
void FormatSpeedUpTable(Worksheet& sheet, int nb, int k, int all_col, int average_row) {
  Range table = sheet.GetRange(kHeaderRow, 3, average_row, all_col);
  table.SetFontSize(8);
  for (int r = kHeaderRow; r <= average_row; ++r) sheet.SetRowHeight(r, kNumberTableRowHeight);
  table.SetHorizontalAlignment(HAlign::Center);
  Range labels = sheet.GetRange(kHeaderRow, 3, average_row, 3);
  labels.SetBorder(Edge::Right, LineStyle::Continuous, BorderWeight::Thin);
  labels.SetHorizontalAlignment(HAlign::Right);
  labels.SetFontColour(Colour::FromRgb(Rgb(102, 102, 153)));
  labels.SetBold();
  Range header = sheet.GetRange(kHeaderRow, 3, kHeaderRow, all_col);
  header.SetHorizontalAlignment(HAlign::Center);
  header.SetBold();
  header.SetFontColour(Colour::FromRgb(Rgb(255, 255, 255)));
  header.SetFill(Colour::FromRgb(Rgb(102, 102, 153)));
  table.BorderAround(LineStyle::Double, BorderWeight::Thick);
  for (int d = 5; d <= nb; d += 4) sheet.GetRange(kHeaderRow + d - 1, 3, kHeaderRow + d, all_col).SetFill(Colour::FromIndex(40));
  Range all = sheet.GetRange(kHeaderRow, all_col, average_row, all_col);
  all.SetFill(Colour::FromIndex(15));
  all.SetBold(false);
  Range averages = sheet.GetRange(average_row, 3, average_row, all_col);
  averages.SetFill(Colour::FromIndex(15));
  averages.SetBold(false);
  averages.SetFontColour(Colour::FromRgb(0));
  sheet.Cells(average_row, all_col).SetBold();
  sheet.Cells(kHeaderRow, all_col).SetFontColour(Colour::FromRgb(0));

  for (int r = kHeaderRow + 1; r <= kHeaderRow + k; ++r) sheet.SetRowHidden(r, true);
}

// The notes under the table: the hours a ratio needs, and the site the bins and sectors refer to.
void WriteSpeedUpNotes(Worksheet& sheet, const CorrelationRun& run, int all_col, int note_row) {
  const bool gr = run.GreekResults;
  const float h = run.CorrMinHours;
  const std::string hours = SingleText(h, run.locale);
  sheet.SetValue(note_row, all_col,
                 gr ? "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον" + hours + (h == 1 ? " ώρας" : " ωρών") + " ανά κελί"
                    : "Each cell must contain at least" + hours + " hour of data to be displayed");
  sheet.SetValue(note_row, 3,
                 Pick(gr, "Wind speed bins and Dir. sectors refer to Ref. Site",
                      "Τα διαστήματα ταχυτήτας και διεύθυνσης αναφέρονται στην Περιοχή Αναφοράς"));
  for (int col : {all_col, 3}) {
    Range note = sheet.Cells(note_row, col);
    note.SetHorizontalAlignment(col == 3 ? HAlign::Left : HAlign::Right);
    note.SetFontColour(Colour::FromRgb(Rgb(192, 192, 192)));
    note.SetBold(false);
    note.SetFontSize(8);
  }
}

}  // namespace

bool BuildSpeedUpTable(Worksheet& sheet, CorrelationRun& run, std::string* problem) {
  const int nb = run.CorrBinCount;
  const int ns = run.CorrSectorCount;
  const bool gr = run.GreekResults;
  const float h = run.CorrMinHours;
  const float time_step = run.Settings[belvanne_slot::kCommonStepMinutes];
  if (nb < 1) {
    if (problem) *problem = "the run has no speed bins";
    return false;
  }
  SpeedUpFile file;
  if (!ReadSpeedUpFile(std::filesystem::path(run.TempDir) / exchange_file::kSpeedUp, ns, nb, file, problem)) return false;

  // A ratio is shown when at least h hours of records at the engine's time step stand behind it.
  auto shown = [&](int count) {
    if (count == 0) return false;
    if (time_step <= 0) return true;
    return double(count) >= double(h) * 60.0 / double(time_step);
  };
  // k: the bins below 4 m/s (the smallest k whose upper limit is 4 m/s or more).
  int k = nb;
  for (int i = 1; i <= nb; ++i) {
    if (run.Arrays.BinLimits[std::size_t(i)] >= 4) {
      k = i;
      break;
    }
  }

  const int all_col = 4 + ns;
  const int average_row = kHeaderRow + nb + 1;
  const int note_row = kHeaderRow + nb + 2;
  sheet.GetRange(kHeaderRow, 3, kHeaderRow + 41, 3 + 65).Clear();
  for (int r = kHeaderRow; r <= kHeaderRow + 41; ++r) sheet.SetRowHidden(r, false);

  sheet.SetValue(kTitleRow, 3, Pick(gr, "Speed-up ratios", "Συντελεστές υπερτάχυνσης"));
  Range title = sheet.Cells(kTitleRow, 3);
  title.SetFontColour(Colour::FromRgb(Rgb(102, 102, 153)));
  title.SetBold();
  sheet.SetValue(kHeaderRow, 3, "m/s");

  for (int s = 1; s <= ns; ++s) {
    for (int b = 1; b <= nb; ++b) {
      const SpeedUpCell& c = file.sector_bins[std::size_t((s - 1) * nb + (b - 1))];
      if (shown(c.count)) sheet.SetValue(kHeaderRow + b, 3 + s, c.ratio);
    }
  }
  for (int b = 1; b <= nb; ++b) {
    const auto& limits = run.Arrays.BinLimits;
    const std::string upper = b < nb ? FormatNumber(limits[std::size_t(b)], "0") : std::string("   ");
    sheet.SetValue(kHeaderRow + b, 3, FormatNumber(limits[std::size_t(b - 1)], "0") + "-" + upper);
    const SpeedUpCell& c = file.all_sectors[std::size_t(b - 1)];
    if (shown(c.count)) {
      sheet.SetValue(kHeaderRow + b, all_col, c.ratio);
    } else {
      sheet.SetValue(kHeaderRow + b, all_col, "");
    }
  }
  WriteSpeedUpAverages(sheet, run, k, all_col, average_row);
  FormatSpeedUpTable(sheet, nb, k, all_col, average_row);
  WriteSpeedUpNotes(sheet, run, all_col, note_row);
  return true;
}

}  // namespace velantis
