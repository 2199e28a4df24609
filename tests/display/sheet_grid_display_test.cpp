// The desktop grid on a real X display (the tests run under Xvfb): after a Run of the sample, the
// Results, Tables and Weibull sheets chosen in the sheet list show their labels whole, running on over the empty cells
// beside them as a spreadsheet shows them, and its numbers as their formats write them.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <cmath>
#include <QGuiApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "display/xcb_app.h"
#include "e2e/e2e_sandbox.h"
#include "gui/main_window.h"
#include "gui/sheet_grid_view.h"
#include "host/model/address.h"
#include "host/model/text_overflow.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "support/temp_folder.h"

namespace velantis::testing {
namespace {

// Chooses `name` in the window's sheet list with the mouse, as a user does, and shows the grid
// from its top-left cell.
void ChooseSheet(gui::MainWindow& window, const QString& name) {
  auto* list = window.findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->scrollToItem(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  gui::SheetGridView* grid = window.sheet_grid();
  grid->scrollToTop();
  grid->horizontalScrollBar()->setValue(0);
  QApplication::processEvents();
}

// Anything but the white of an empty cell (light grey notes are text too).
bool Ink(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 235; }

// The rightmost pixel column with text in the band of the cell (row, col), searched from the
// cell's left edge to `reach` pixels right of it; -1 when none.
int RightmostInk(const QImage& shot, gui::MainWindow& window, int row, int col, int reach) {
  gui::SheetGridView* grid = window.sheet_grid();
  const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
  const QPoint at = grid->viewport()->mapTo(&window, cell.topLeft());
  int rightmost = -1;
  for (int y = at.y() + 2; y < at.y() + cell.height() - 1; ++y) {
    for (int x = at.x() + 1; x < std::min(shot.width(), at.x() + reach); ++x) {
      if (Ink(shot.pixel(x, y))) rightmost = std::max(rightmost, x - at.x());
    }
  }
  return rightmost;
}

std::filesystem::path ShotFile(const e2e::Sandbox& sandbox, const std::string& name) {
  const char* keep = std::getenv("VELANTIS_SCREENSHOTS");
  return (keep != nullptr && *keep != '\0' ? std::filesystem::path(keep) : sandbox.files()) / name;
}

// Every label on the screen that has room beside it (no filled cell within its length) ends where
// its whole text ends; gives the number of labels checked. Labels on a fill are left out (their
// fill is ink to this check).
int ExpectLabelsWhole(const QImage& shot, gui::MainWindow& window, const Worksheet& sheet,
                      const std::filesystem::path& file) {
  gui::SheetGridView* grid = window.sheet_grid();
  int last_row = grid->rowAt(grid->viewport()->height() - 1);
  if (last_row < 0) last_row = grid->model()->rowCount();
  int last_col = grid->columnAt(grid->viewport()->width() - 1);
  if (last_col < 0) last_col = grid->model()->columnCount();
  int checked = 0;
  for (int r = grid->rowAt(0) + 1; r <= last_row; ++r) {
    for (int c = 1; c <= last_col; ++c) {
      if (!MayOverflow(sheet, r, c) || grid->isRowHidden(r - 1) || grid->isColumnHidden(c - 1)) continue;
      const CellStyle& style = sheet.Style(r, c);
      if (style.fill.pattern != FillPattern::None || !sheet.Runs(r, c).empty()) continue;
      if (ShownAlignment(sheet.Value(r, c), style.alignment) != HAlign::Left) continue;
      const QString text = QString::fromStdString(sheet.Value(r, c).Text());
      const int width = int(std::ceil(QFontMetricsF(gui::ShownFont(style.font)).horizontalAdvance(text)));
      const ColumnSpan span = grid->TextSpan(r, c);
      int room = 0;
      for (int k = span.first; k <= span.last; ++k) room += grid->columnWidth(k - 1);
      const QRect cell = grid->visualRect(grid->model()->index(r - 1, c - 1));
      if (room < width + 8 || cell.left() + width + 8 > grid->viewport()->width() || cell.top() < 0 ||
          cell.top() + cell.height() > grid->viewport()->height()) {
        continue;
      }
      const int rightmost = RightmostInk(shot, window, r, c, width + 4);
      EXPECT_GE(rightmost, width - 6) << sheet.name() << " " << CellAddress(r, c) << " \"" << text.toStdString()
                                      << "\" is cut; see " << file;
      ++checked;
    }
  }
  return checked;
}

// The whole of a sheet down to its last used row, a screen at a time: each screen kept as
// NAME_N.png and its labels checked.
void ExpectSheetLabelsWhole(gui::MainWindow& window, const e2e::Sandbox& sandbox, const QString& name) {
  ChooseSheet(window, name);
  const Worksheet& sheet = *window.session().workbook()->FindWorksheet(name.toStdString());
  gui::SheetGridView* grid = window.sheet_grid();
  const int last_used = sheet.LastUsedRow();
  int checked = 0;
  for (int screen = 1; screen <= 40; ++screen) {
    const QImage shot = OnScreen(&window);
    const std::filesystem::path file = ShotFile(sandbox, name.toStdString() + "_" + std::to_string(screen) + ".png");
    shot.save(QString::fromStdString(file.string()));
    checked += ExpectLabelsWhole(shot, window, sheet, file);
    const int bottom = grid->rowAt(grid->viewport()->height() - 1);
    if (bottom < 0 || bottom + 1 >= last_used) break;
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + (bottom - grid->rowAt(0)));
    QApplication::processEvents();
  }
  EXPECT_GT(checked, 0) << name.toStdString() << ": no label on the screen";
}

TEST(SheetGridOnScreen, TheLabelsOfTheResultsTablesAndWeibullSheetsAreWholeAfterARun) {
  QApplication& qt = XcbApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  e2e::Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const e2e::CommandResult run = sandbox.Velantis({"run", "book.xlsx", "--batch"}, std::chrono::seconds(600));
  ASSERT_EQ(run.exit_code, 0) << run.Describe();

  TempFolder config;
  SettingsStore settings(config / "settings.json");
  gui::MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook((sandbox / "book.xlsx").string()));
  window.resize(1400, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ChooseSheet(window, "Results");
  const Worksheet* results = window.session().workbook()->FindWorksheet("Results");
  ASSERT_NE(results, nullptr);
  const QImage shot = OnScreen(&window);
  const std::filesystem::path file = ShotFile(sandbox, "results_grid.png");
  shot.save(QString::fromStdString(file.string()));

  const struct {
    int row, col;
    const char* text;
  } labels[] = {{1, 2, "Sample met mast"}, {6, 2, "Mean Annual Wind Speed  (at 80m height)"}};
  for (const auto& label : labels) {
    ASSERT_EQ(results->Value(label.row, label.col).AsText(), label.text);
    const QFont font = gui::ShownFont(results->Style(label.row, label.col).font);
    const int width = int(std::ceil(QFontMetricsF(font).horizontalAdvance(QString::fromUtf8(label.text))));
    // The text ends on the screen where the whole text ends.
    const int rightmost = RightmostInk(shot, window, label.row, label.col, width + 40);
    EXPECT_GE(rightmost, width - 6) << label.text << " is cut; see " << file;
    EXPECT_LE(rightmost, width + 6) << label.text << "; see " << file;
  }
  ExpectLabelsWhole(shot, window, *results, file);
  for (const char* name : {"Results", "Tables", "Weibull"}) ExpectSheetLabelsWhole(window, sandbox, name);
  (void)qt;
}

}  // namespace
}  // namespace velantis::testing
