// The last step of Calculate Correlations: the daily-correlation row (below the developer's
// speed-up table), the correlation pictures placed on the Belvanne sheet, the four drop-downs
// named and placed beside their cells, and the clean-up of the engine's text files.
//
// The correlation viewer is not part of this version: its step says so in the status bar. The
// pictures are placed only when their files are in the working folder.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "correlation/corr_graphs.h"
#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_viewer_open.h"
#include "host/model/application.h"
#include "host/model/worksheet.h"
#include "host/ui/ui.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

struct FinishPicture {
  const char* file;
  int row;
  int col;
};

// The pictures of the correlation graphs with their anchor cells. The distributions in S and
// AA are 600 pixels high at 200 per inch (216 points, 17 rows of 12.75 points), so they stand
// 17 rows apart: rows 1, 18, 35, 52 and 69.
const FinishPicture kFinishPictures[] = {
    {"ref-ts.png", 31, 5},         {"inc-ts.png", 42, 5},          {"sync-u.png", 31, 14},
    {"sync-dir.png", 53, 14},      {"polar_uratio.png", 72, 14},   {"polar_usdvratio.png", 72, 9},
    {"DailyCorrel.png", 0, 2},     {"pu_both_all.png", 1, 19},     {"pu_both_sync.png", 18, 19},
    {"pu_ref.png", 35, 19},        {"pu_target.png", 52, 19},      {"pu_pred.png", 69, 19},
    {"pdir_both_all.png", 1, 27},  {"pdir_both_sync.png", 18, 27}, {"pdir_ref.png", 35, 27},
    {"pdir_target.png", 52, 27},   {"pdir_pred.png", 69, 27},
};

const char* const kCleanUpFiles[] = {exchange_file::kDailyCorrelation, "belvanne1.txt", "belvanne2.txt", "belvanne3.txt",
                                     "Ref.txt",      "Inc.txt",       "Belvanne0.Out", "Belvanne1.Out",
                                     exchange_file::kCorrelationSettings, exchange_file::kCorrelationFault,         exchange_file::kSpeedUp,   exchange_file::kWaspTabAdjustment};

struct DropDownPlace {
  const char* template_name;
  const char* new_name;
  int row;
  int col;
  double width_factor;
};

const DropDownPlace kDropDowns[] = {
    {"Drop Down 1", "DrDnBtSelDirs", 7, 8, 3},
    {"Drop Down 2", "DrDnBtHourAve", 12, 1, 0.5},
    {"Drop Down 3", "DrDnBtNumDirs", 20, 1, 0.5},
    {"Drop Down 6", "DrDnBtAxB", 22, 1, 0.5},
};

// Embeds the picture at the anchor cell when its file is in the working folder.
void InsertCorrPicture(Worksheet& sheet, const CorrelationRun& run, const std::string& file, int row, int col) {
  const std::filesystem::path path = std::filesystem::path(run.TempDir) / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  sheet.AddPicture(path.string(), row, col);
}

// The anchor row of a picture: the daily picture's row is the run's; the turbulence-ratio
// polar stands under the per-direction table (rows 53 to 55 + n, columns C to L) also when
// more than 16 sectors take it below row 72.
int PictureRow(const FinishPicture& p, const CorrelationRun& run) {
  if (p.row == 0) return run.CursorRow;
  if (std::string(p.file) == "polar_usdvratio.png") return std::max(p.row, 57 + run.CorrSectorCount);
  return p.row;
}

void RemoveFile(const CorrelationRun& run, const std::string& file) {
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(run.TempDir) / file, ec);
}

}  // namespace

bool PlaceDropDown(Worksheet& sheet, const std::string& template_name, const std::string& new_name,
                   int anchor_row, int anchor_col, double width_factor) {
  Shape* d = sheet.FindShape(template_name);
  const bool rename = d != nullptr && d->kind == ShapeKind::DropDown;
  if (!rename) d = sheet.FindShape(new_name);
  if (d == nullptr || d->kind != ShapeKind::DropDown) return false;
  Range c = sheet.Cells(anchor_row, anchor_col);
  d->left = c.Left() + 0.3 * c.Width();
  d->height = c.Height();
  d->top = c.Top();
  d->width = width_factor * c.Width();
  d->height *= 0.7;
  if (rename) d->name = new_name;
  return true;
}

void FinishCorrelationRun(Application& app, Worksheet& sheet, CorrelationRun& run) {
  const int n = run.CorrSectorCount;
  // Step 1: the daily-correlation row, below the speed-up table in developer mode.
  if (run.DeveloperMode) {
    app.SetStatusBar("Preparing the Speed-up table...");
    std::string problem;
    if (!BuildSpeedUpTable(sheet, run, &problem)) {
      app.ui().Message("The speed-up table was not written: " + problem + ".", "Velantis: Warning",
                       MsgIcon::Exclamation);
    }
    run.CursorRow = run.CorrBinCount + 3006;
  } else {
    run.CursorRow = 3002;
  }

  // Step 2: the correlation graphs. A picture that fails is a failed step of the command; the
  // tables already written stay and are saved.
  app.SetStatusBar("Drawing the correlation graphs...");
  DrawCorrelationGraphsOfRun(sheet, run, run.FailedSteps);

  // Steps 3 and 4: the pictures, then their files.
  for (const FinishPicture& p : kFinishPictures) {
    if (!run.CorrNoSdv || std::string(p.file) != "polar_usdvratio.png") {
      InsertCorrPicture(sheet, run, p.file, PictureRow(p, run), p.col);
    }
  }
  for (int k = 1; k <= n; ++k) {
    const int row = run.CursorRow + 20 * (k - 1);
    InsertCorrPicture(sheet, run, "sync-u" + std::to_string(k) + ".png", row, 11);
    InsertCorrPicture(sheet, run, "sync-dir" + std::to_string(k) + ".png", row, 16);
  }
  if (run.EraseIntermediateFlag) {
    for (const FinishPicture& p : kFinishPictures) {
      if (!run.CorrNoSdv || std::string(p.file) != "polar_usdvratio.png") RemoveFile(run, p.file);
    }
    for (int k = 1; k <= n; ++k) {
      RemoveFile(run, "sync-u" + std::to_string(k) + ".png");
      RemoveFile(run, "sync-dir" + std::to_string(k) + ".png");
    }
  }

  // Steps 5 to 7: the drop-downs.
  sheet.GetRange("H3").Select();
  for (const DropDownPlace& d : kDropDowns) PlaceDropDown(sheet, d.template_name, d.new_name, d.row, d.col, d.width_factor);
  sheet.GetRange("H3").Select();
  if (run.FailedSteps.empty()) app.SetClosingStatus("Ready !");

  // Step 8: the correlation viewer.
  OpenCorrelationViewer(app, run);

  // Step 9: the clean-up.
  if (run.EraseIntermediateFlag) {
    for (const char* file : kCleanUpFiles) RemoveFile(run, file);
  }
}

}  // namespace velantis
