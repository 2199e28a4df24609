/*
 * Puts PNG files from the run's temporary folder onto worksheets and lays out the TScheck sheet as
 * a grid of them. BuildTimeSeriesCheckSheet recreates the sheet, then sends each picture through
 * PlacePicture, which calls InsertPicture and then sees to the erasing of the file. The cursor's
 * PictureRow carries the layout: a group starts on the row where the group before it stopped. Rows
 * advance by the instrument counts whether or not a file was found, so a missing picture leaves a
 * gap.
 */
#include "graphs/picture_placing.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "pictures/graph_model.h"
#include "host/model/application.h"
#include "host/model/printed_pages.h"
#include "host/model/range.h"
#include "host/model/sheet.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/output_sheet_cells.h"
#include "results/run_state.h"
#include "results/sheet_builder_support.h"
#include "results/time_sheet_common.h"

namespace velantis {

namespace {

constexpr const char* kCheckSheet = "TScheck";
constexpr int kColumnA = 1;
constexpr int kColumnB = 2;
constexpr int kColumnF = 6;

// The tail goes between the number and the extension: "usdv_vs_u", 2 and "_zoom" give
// "usdv_vs_u2_zoom.png".
std::string Numbered(const std::string& stem, int k, const std::string& tail = "") {
  return stem + std::to_string(k) + tail + ".png";
}

}  // namespace

bool InsertPicture(Application& app, const RunInputs& run, const std::string& sheet, const std::string& file, int row,
                   int col) {
  // The active sheet is tested for its kind only; the picture goes to the sheet named by the
  // argument, which may be another one.
  const Sheet* active = RunWorkbook(app, run).ActiveSheet();
  if (active == nullptr || active->kind() != SheetKind::Worksheet) return false;
  const std::filesystem::path path = std::filesystem::path(run.TempDir) / file;
  // With an error code the test below gives false instead of throwing, so a file that cannot be
  // examined counts as missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  Worksheet* ws = FindRunSheet(app, run, sheet);
  if (ws == nullptr) throw std::runtime_error("InsertPicture: the workbook has no worksheet \"" + sheet + "\"");
  ws->DeleteShape(file);
  ws->AddPicture(path.string(), row, col);
  return true;
}

bool PlacePicture(Application& app, const RunInputs& run, const std::string& sheet, const std::string& file, int row,
                  int col) {
  const bool placed = InsertPicture(app, run, sheet, file, row, col);
  // Runs also when nothing was placed; an exception from InsertPicture skips it and leaves the
  // file.
  EraseAfterReading(run, WorkingFile(run, file));
  return placed;
}

void BuildTimeSeriesCheckSheet(Application& app, const RunInputs& s, OutputCursor& cursor) {
  Workbook& wb = RunWorkbook(app, s);
  // The host's sheet names do not distinguish letter case, so any "TScheck" goes.
  DeleteWorksheetNamed(app, wb, kCheckSheet);
  if (!s.QuantityPresent[kWindSpeed]) return;
  Worksheet* results = wb.FindWorksheet("Results");
  Worksheet& ws = results ? wb.AddWorksheet(kCheckSheet, SheetPosition::After(*results)) : wb.AddWorksheet(kCheckSheet);
  // InsertPicture places nothing unless a worksheet is active, so this must come before the first
  // picture.
  wb.Activate(ws);

  // The cursor is captured by reference, so each call uses the row as it stands then; the loops
  // move PictureRow only after a row is filled.
  auto place = [&](const std::string& file, int col) { PlacePicture(app, s, kCheckSheet, file, cursor.PictureRow, col); };
  const int anemometers = s.InstrumentCount[kWindSpeed];
  const int vanes = s.InstrumentCount[kWindDirection];
  const bool minimum_speeds = s.ControlBIsUmin && s.GustPosition > 0;
  cursor.PictureRow = 1;

  if (s.SdvPosition > 0) {  // 1
    // Each pair stands side by side on one row. From row 1, two anemometers fill rows 1 and 19,
    // and the next group starts on row 37.
    for (int k = 1; k <= anemometers; ++k, cursor.PictureRow += 18) {
      place(Numbered("usdv_vs_u", k), kColumnA);
      place(Numbered("usdv_vs_u", k, "_zoom"), kColumnF);
    }
  }
  // Equal counts give every anemometer its pair; unequal counts give one pair, or none without
  // anemometers. So 3 and 3 give 3, while 3 and 2 give 1.
  const int direction_pairs = anemometers != vanes ? std::min(anemometers, 1) : anemometers;
  for (int k = 1; k <= direction_pairs; ++k) {  // 2
    place(Numbered("uave_vs_dirave", k), kColumnA);
    cursor.PictureRow += 18;
    place(Numbered("uave_vs_dirave", k, "_zoom"), kColumnA);
    cursor.PictureRow += 18;
  }
  if (minimum_speeds) {
    for (int k = 1; k <= anemometers; ++k, cursor.PictureRow += 18) {  // 3
      place(Numbered("umaxmin_vs_uave", k), kColumnA);
      place(Numbered("umaxmin_vs_uave", k, "_zoom"), kColumnF);
    }
    if (s.SdvPosition > 0) {
      for (int k = 1; k <= anemometers; ++k, cursor.PictureRow += 18) place(Numbered("f1_vs_time", k), kColumnA);  // 4
      for (int k = 1; k <= anemometers; ++k, cursor.PictureRow += 18) {  // 5
        place(Numbered("f1_vs_uave", k), kColumnA);
        place(Numbered("f1_vs_dir", k), kColumnF);
      }
    }
  }
  if (s.SdvPosition > 0) {  // 6
    // Two anemometers share a row. With 3 of them k is 1, then 3, and the test on k leaves the
    // right half of the second row empty.
    for (int k = 1; k <= anemometers; k += 2, cursor.PictureRow += 18) {
      place(Numbered("ti_vs_u", k), kColumnA);
      if (k < anemometers) place(Numbered("ti_vs_u", k + 1), kColumnF);
    }
  }
  if (s.ControlAIsDirSdv) {
    for (int k = 1; k <= vanes; ++k, cursor.PictureRow += 18) {  // 7
      place(Numbered("dirsdv_vs_dir", k), kColumnA);
      place(Numbered("dirsdv_vs_dir", k, "_zoom"), kColumnF);
    }
    for (int k = 1; k <= vanes; ++k, cursor.PictureRow += 18) {  // 8
      place(Numbered("dirsdv_vs_u", k), kColumnA);
      place(Numbered("dirsdv_vs_u", k, "_zoom"), kColumnF);
    }
    for (int k = 1; k <= vanes; k += 2, cursor.PictureRow += 18) {  // 9
      place(Numbered("polar_DirSdv", k), kColumnA);
      if (k < vanes) place(Numbered("polar_DirSdv", k + 1), kColumnF);
    }
    for (int k = 1; k <= vanes; ++k, cursor.PictureRow += 16) place(Numbered("SigDirVsU", k), kColumnB);  // 10
  }

  const int last_column = s.SheetColumnCount > 0 ? s.SheetColumnCount : 16384;
  ws.SetColumnsHidden(11, last_column, true);
  ws.page_setup.fit_to_pages_wide = 1;
  ws.page_setup.fit_to_pages_tall = 2;
  ws.page_setup.center_horizontally = true;
  ws.page_setup.center_vertically = true;
  ws.page_setup.orientation = PageOrientation::Portrait;
  // With pictures, the scale and row breaks that print them one page wide and two tall, the
  // pages breaking between the picture rows.
  FitPrintedPagesTall(ws, 2);
  wb.Activate(ws);
  ws.gridlines = false;
}

}  // namespace velantis
