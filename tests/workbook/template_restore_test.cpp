#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <vector>

#include "host/model/application.h"
#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/fixed_fonts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "workbook/drop_down_cells.h"
#include "workbook/new_workbook.h"
#include "workbook/template.h"
#include "workbook/template_charts.h"
#include "workbook/template_restore.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

// The product workbook with a few user inputs, as a file.
fs::path WriteUserWorkbook(const testing::TempFolder& dir) {
  auto wb = NewProductWorkbook();
  Worksheet& input = wb->GetWorksheet("Input");
  input.SetValue(3, 1, "/data/mast one.txt");
  input.SetValue(3, 2, "3;4");
  input.SetValue(11, 21, 12);  // U11: sector count
  input.SetValue(3, 58, 41275.0);  // an excluded period
  input.SetNote(3, 1, "logger of the north mast");
  input.SetValue(20, 49, 2);  // AW20: the second power curve
  wb->GetWorksheet("PowerCurve").SetValue(7, 2, 95.5);
  wb->GetWorksheet("Belvanne").SetValue(5, 2, "reference.txt");
  fs::path file = dir / "user.xlsx";
  SaveWorkbookXlsx(*wb, file.string());
  return file;
}

// `lacking`: a sheet of the user's settings that the file lacked, which is not put back.
void ExpectUserInputsAndTemplate(const Workbook& wb, const std::string& lacking = "") {
  const Worksheet& input = wb.GetWorksheet("Input");
  EXPECT_EQ(input.Value(3, 1), CellValue("/data/mast one.txt"));
  EXPECT_EQ(input.Value(3, 2).AsText(), "3;4");
  EXPECT_EQ(input.Value(11, 21).Number(), 12);
  EXPECT_EQ(input.Value(3, 58).Number(), 41275.0);
  EXPECT_EQ(input.Note(3, 1), "logger of the north mast");
  EXPECT_EQ(wb.GetWorksheet("PowerCurve").Value(7, 2).Number(), 95.5);
  EXPECT_EQ(wb.GetWorksheet("Belvanne").Value(5, 2), CellValue("reference.txt"));
  // What the other program dropped is back.
  EXPECT_NE(input.FindShape("Drop Down 3"), nullptr);
  EXPECT_NE(input.FindChart("Chart 1"), nullptr);
  EXPECT_NE(wb.GetWorksheet("12pie").FindChart("Pie7"), nullptr);
  EXPECT_NE(wb.GetWorksheet("TimeCharts").FindChart("DayChart"), nullptr);
  EXPECT_TRUE(input.ColumnHidden(56));
  EXPECT_EQ(wb.FindSheet("TempData")->visibility, SheetVisibility::Hidden);
  auto order = NewProductWorkbook();
  if (!lacking.empty()) order->DeleteSheet(*order->FindSheet(lacking));
  for (int i = 1; i <= order->SheetCount(); ++i) EXPECT_EQ(wb.SheetAt(i).name(), order->SheetAt(i).name());
}

// Every template chart once on its sheet, under its own name, where the template anchors it, of its
// kind of plot, with its title's cell link and its category order; `extra` charts of the user's beside.
void ExpectTemplateCharts(const Workbook& wb, const std::map<std::string, int>& extra = {}) {
  auto tpl = NewProductWorkbook();
  for (const Sheet* t : tpl->Sheets()) {
    if (t->kind() != SheetKind::Worksheet) continue;
    const auto& want = *static_cast<const Worksheet*>(t);
    if (want.ChartCount() == 0 && wb.FindWorksheet(t->name()) == nullptr) continue;  // a sheet not put back
    const Worksheet& have = wb.GetWorksheet(t->name());
    const auto more = extra.find(t->name());
    EXPECT_EQ(have.ChartCount(), want.ChartCount() + (more == extra.end() ? 0 : more->second)) << t->name();
    for (const auto& w : want.Charts()) {
      const ChartObject* c = have.FindChart(w->name);
      ASSERT_NE(c, nullptr) << t->name() << "!" << w->name;
      // In the cell the template anchors it in (the corner may fall on the border of the next).
      const CellRef at = have.CellAtPoint(c->left + 0.5, c->top + 0.5);
      const CellRef want_at = want.CellAtPoint(w->left + 0.5, w->top + 0.5);
      EXPECT_LE(std::abs(at.row - want_at.row) + std::abs(at.col - want_at.col), 1) << t->name() << "!" << w->name;
      EXPECT_TRUE(SamePlotFamily(c->chart.type, w->chart.type)) << t->name() << "!" << w->name;
      EXPECT_EQ(c->chart.title.link, w->chart.title.link) << t->name() << "!" << w->name;
      EXPECT_EQ(c->chart.GetAxis(AxisKind::Category).reverse_order, w->chart.GetAxis(AxisKind::Category).reverse_order)
          << t->name() << "!" << w->name;
    }
  }
}

// Per series: whether it shows markers (lines, scatter and radar plots only).
std::vector<bool> MarkersShown(const Chart& c) {
  std::vector<bool> out;
  for (const Series& s : c.series) {
    const ChartType type = s.chart_type.value_or(c.type);
    const bool marked_kind = type == ChartType::Line || type == ChartType::LineMarkers || type == ChartType::Radar ||
                             IsScatterType(type);
    const bool off_by_type = type == ChartType::Line || type == ChartType::XYScatterLinesNoMarkers ||
                             type == ChartType::XYScatterSmoothNoMarkers;
    out.push_back(marked_kind && s.marker.style != MarkerStyle::None &&
                  (s.marker.style != MarkerStyle::Automatic || !off_by_type));
  }
  return out;
}

// Every template chart shows markers on the series the template shows them on, except the
// charts named in `kept` (sheet!chart), whose markers are given.
void ExpectTemplateMarkers(const Workbook& wb, const std::map<std::string, std::vector<bool>>& kept = {}) {
  auto tpl = NewProductWorkbook();
  int charts_with_markers = 0;
  for (const Sheet* t : tpl->Sheets()) {
    if (t->kind() != SheetKind::Worksheet) continue;
    for (const auto& w : static_cast<const Worksheet*>(t)->Charts()) {
      const ChartObject* c = wb.GetWorksheet(t->name()).FindChart(w->name);
      ASSERT_NE(c, nullptr) << t->name() << "!" << w->name;
      const std::string where = t->name() + "!" + w->name;
      const auto given = kept.find(where);
      const std::vector<bool> want = given == kept.end() ? MarkersShown(w->chart) : given->second;
      EXPECT_EQ(MarkersShown(c->chart), want) << where;
      charts_with_markers += std::count(want.begin(), want.end(), true) > 0;
    }
  }
  EXPECT_GT(charts_with_markers, 10);  // the roses, the diurnal charts, ...
}

bool HaveOpenpyxl() { return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0; }

TEST(TemplateRestore, WorkbookResavedByOpenpyxlLoadsWithUserCellsAndTemplateParts) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  testing::TempFolder dir;
  fs::path file = WriteUserWorkbook(dir);
  fs::path resaved = dir / "resaved.xlsx";
  // openpyxl drops charts, form drop-downs and parts it does not know; the user also deletes
  // a template sheet there that the program only writes, and one of the user's settings.
  std::string cmd = "/usr/bin/python3 -c \"import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1]); "
                    "del wb['12diurnal']; del wb['Belvanne2']; wb.save(sys.argv[2])\" '" + file.string() + "' '" +
                    resaved.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = OpenProductWorkbook(app, resaved.string());
  EXPECT_FALSE(wb.from_own_writer);
  ExpectUserInputsAndTemplate(wb, "Belvanne2");
  EXPECT_NE(wb.FindSheet("12diurnal"), nullptr);
  // Put back blank, it would be read as the user's list of series files.
  EXPECT_EQ(wb.FindSheet("Belvanne2"), nullptr);
  ExpectTemplateCharts(wb);
  ExpectTemplateMarkers(wb);
  // openpyxl keeps formulas without the values they show: the curve list shows the curves' names
  // again, and the choice shown under the dropped power-curve control (AZ20) is its position.
  const Worksheet& input = wb.GetWorksheet("Input");
  EXPECT_EQ(input.Value(22, 49), wb.GetWorksheet("PowerCurve").Value(1, 3));
  EXPECT_EQ(input.Value(20, 49), CellValue(2.0));
  EXPECT_EQ(input.FindShape("Drop Down 3")->drop_down.value, 2);
  EXPECT_TRUE(input.Value(20, 52).IsEmpty());
}

// What other programs do to the template's charts when they save the workbook: the charts must be
// known again by what they are.
struct ChartDamage {
  const char* name;
  void (*damage)(Workbook&);
  std::map<std::string, int> user_charts = {};  // charts of the user's that stay beside the template's
};

void ForEachWorksheet(Workbook& wb, const std::function<void(Worksheet&)>& f) {
  for (Sheet* s : wb.Sheets())
    if (s->kind() == SheetKind::Worksheet) f(*static_cast<Worksheet*>(s));
}

const ChartDamage kChartDamages[] = {
    {"RenamedInDrawingOrder",
     [](Workbook& wb) {
       ForEachWorksheet(wb, [](Worksheet& ws) {
         for (int k = 1; k <= ws.ChartCount(); ++k) ws.ChartAt(k)->name = "Chart " + std::to_string(k);
       });
     },
     {}},
    {"RenamedInReverseOrder",
     [](Workbook& wb) {
       ForEachWorksheet(wb, [](Worksheet& ws) {
         for (int k = 1; k <= ws.ChartCount(); ++k)
           ws.ChartAt(k)->name = "Chart " + std::to_string(ws.ChartCount() + 1 - k);
       });
     },
     {}},
    {"LinkedTitlesTurnedIntoPlaceholders",
     [](Workbook& wb) {
       ForEachWorksheet(wb, [](Worksheet& ws) {
         for (const auto& c : ws.Charts())
           if (c->chart.title.link) c->chart.title.Set("Chart Title");
       });
     },
     {}},
    {"AUserChartHoldsATemplateName",
     [](Workbook& wb) {
       Worksheet& results = wb.GetWorksheet("Results");
       results.ChartAt(2)->name = "Chart 9";  // the template's "Chart 4", renamed
       ChartObject& mine = results.AddChart(3000, 3000, 200, 100, "Chart 4");
       mine.chart.type = ChartType::ColumnClustered;
       mine.chart.AddSeries("", "=Results!$A$1:$A$3");
     },
     {{"Results", 1}}},
    {"ChartsDroppedAndTheRestRenamed",
     [](Workbook& wb) {
       Worksheet& pies = wb.GetWorksheet("12pie");
       pies.DeleteChart("Pie1");
       pies.DeleteChart("Pie7");
       for (int k = 1; k <= pies.ChartCount(); ++k) pies.ChartAt(k)->name = "Chart " + std::to_string(k);
     },
     {}},
};

TEST(TemplateRestore, TemplateChartsAreKnownByKindPlaceAndRangesNeverTwice) {
  for (const ChartDamage& d : kChartDamages) {
    SCOPED_TRACE(d.name);
    auto wb = NewProductWorkbook();
    d.damage(*wb);
    RestoreFromTemplate(*wb);
    ExpectTemplateCharts(*wb, d.user_charts);
  }
}

// A program that writes "no marker" on every series it saves takes the template charts'
// markers; they come back with the type of plot that draws them. A chart on which the user
// turned off the markers of one series only keeps that choice.
TEST(TemplateRestore, MarkersTurnedOffOnEverySeriesComeBack) {
  auto wb = NewProductWorkbook();
  auto turn_off = [](Chart& c) {
    auto plain = [](ChartType t) {
      return t == ChartType::LineMarkers     ? ChartType::Line
             : t == ChartType::XYScatterLines ? ChartType::XYScatterLinesNoMarkers
             : t == ChartType::XYScatterSmooth ? ChartType::XYScatterSmoothNoMarkers
                                               : t;
    };
    c.type = plain(c.type);
    for (Series& s : c.series) {
      if (s.chart_type) s.chart_type = plain(*s.chart_type);
      s.marker.style = MarkerStyle::None;
    }
  };
  ForEachWorksheet(*wb, [&](Worksheet& ws) {
    for (const auto& c : ws.Charts()) turn_off(c->chart);
  });
  // The user's own choice: no markers on the speed, markers on the production.
  Chart& hours = wb->GetWorksheet("TimeCharts").FindChart("HourChart")->chart;
  ASSERT_EQ(hours.SeriesCount(), 2);
  hours.series[1].chart_type = ChartType::LineMarkers;
  hours.series[1].marker.style = MarkerStyle::Triangle;
  RestoreFromTemplate(*wb);
  ExpectTemplateMarkers(*wb, {{"TimeCharts!HourChart", {false, true}}});
  EXPECT_EQ(hours.series[1].marker.style, MarkerStyle::Triangle);
}

TEST(TemplateRestore, OwnFilesAreNotTouched) {
  testing::TempFolder dir;
  fs::path file = WriteUserWorkbook(dir);
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(file.string());
  EXPECT_TRUE(wb.from_own_writer);
  wb.GetWorksheet("Input").DeleteChart("Chart 1");  // the user's own choice in our program
  wb.Save();
  Workbook& again = OpenProductWorkbook(app, file.string());
  EXPECT_EQ(again.GetWorksheet("Input").FindChart("Chart 1"), nullptr);
}

TEST(TemplateRestore, PutsBackMissingSheetsChartsAndLabelsButNoUserValues) {
  auto wb = NewProductWorkbook();
  Worksheet& input = wb->GetWorksheet("Input");
  input.SetValue(11, 21, CellValue());  // the user cleared U11 on purpose
  input.SetValue(2, 2, CellValue());    // a label lost
  input.DeleteShape("Drop Down 8");
  wb->GetWorksheet("Results").DeleteAllCharts();
  wb->DeleteSheet(*wb->FindSheet("Tables"));
  RestoreReport report = RestoreFromTemplate(*wb);
  EXPECT_TRUE(input.Value(11, 21).IsEmpty());
  EXPECT_EQ(input.Value(2, 2), CellValue("Wind Speed"));
  EXPECT_NE(input.FindShape("Drop Down 8"), nullptr);
  EXPECT_EQ(wb->GetWorksheet("Results").FindChart("Chart 3") != nullptr, true);
  ASSERT_NE(wb->FindSheet("Tables"), nullptr);
  EXPECT_EQ(wb->FindSheet("Tables")->Index(), 6);
  EXPECT_NE(std::find(report.restored.begin(), report.restored.end(), "sheet Tables"), report.restored.end());
}

// Another program shows a drop-down as a list in its linked cell: the user's choice comes back as
// the entry's text and must become the entry's position again.
TEST(TemplateRestore, DropDownChoiceTypedAsTextBecomesItsPosition) {
  auto wb = NewProductWorkbook();
  Worksheet& input = wb->GetWorksheet("Input");
  input.DeleteShape("Drop Down 8");
  input.DeleteShape("Drop Down 3");
  input.SetValue(11, 49, "Monthly densities");  // AW11: third entry of the air-density choice
  const std::string curve = input.Value(22, 49).AsText();  // AW22: second power curve
  ASSERT_FALSE(curve.empty());
  input.SetValue(20, 49, curve);  // AW20
  RestoreFromTemplate(*wb);
  EXPECT_EQ(input.Value(11, 49), CellValue(3.0));
  EXPECT_EQ(input.FindShape("Drop Down 8")->drop_down.value, 3);
  EXPECT_EQ(input.Value(20, 49), CellValue(2.0));
  EXPECT_EQ(input.FindShape("Drop Down 3")->drop_down.value, 2);
}

// Another program kept the chosen text under the control but dropped the control; the sheet's
// first row was made taller after the template was written. The control comes back over its cell,
// and the text there becomes its position.
TEST(TemplateRestore, DropDownComesBackOverItsCellAndTakesTheTextShownThere) {
  auto wb = NewProductWorkbook();
  Worksheet& belvanne = wb->GetWorksheet("Belvanne");
  belvanne.DeleteShape("Drop Down 2");
  belvanne.SetRowHeight(1, 51);
  belvanne.SetValue(12, 1, "3 hours");  // A12: the fourth entry of the averaging choice
  RestoreFromTemplate(*wb);
  const Shape* averaging = belvanne.FindShape("Drop Down 2");
  ASSERT_NE(averaging, nullptr);
  EXPECT_EQ(DropDownShownCell(belvanne, *averaging), (CellRef{12, 1}));
  EXPECT_EQ(averaging->drop_down.value, 4);
  EXPECT_EQ(belvanne.Value(100, 1), CellValue(4.0));
  EXPECT_TRUE(belvanne.Value(12, 1).IsEmpty());
}

// The direction selector gets its list from the correlation, not from the template: where another
// program saved the workbook, the list on its cell (H7) gives it back, as a list of texts or as
// the range holding them, and the entry shown there is the choice.
TEST(TemplateRestore, TheSelectorsListComesBackFromTheListOnItsCell) {
  const std::vector<std::string> entries{"All directions included", "Only:  N ", "Only: NNE"};
  for (const bool as_range : {false, true}) {
    SCOPED_TRACE(as_range ? "range" : "texts");
    auto wb = NewProductWorkbook();
    Worksheet& belvanne = wb->GetWorksheet("Belvanne");
    belvanne.DeleteShape("Drop Down 1");
    for (int i = 0; i < 3; ++i) belvanne.SetValue(127 + i, 1, entries[std::size_t(i)]);
    FileListValidation list;
    list.cells = {RangeRef{{7, 8}, {7, 8}}};
    if (as_range) list.range = "$A$127:$A$129";
    else list.items = entries;
    belvanne.file_list_validations.push_back(list);
    belvanne.SetValue(7, 8, "Only:  N ");  // H7, as the other program shows the pick
    RestoreFromTemplate(*wb);
    const Shape* selector = belvanne.FindShape("Drop Down 1");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(DropDownEntries(*wb, belvanne, *selector), entries);
    EXPECT_EQ(selector->drop_down.value, 2);
    EXPECT_EQ(belvanne.Value(126, 1), CellValue(2.0));
    EXPECT_TRUE(OffListChoices(*wb).empty());
  }
}

// A paste onto a drop-down's cell takes the cell's list with it, and a filled cell under a
// control once sent its list to the linked cell. Each drop-down's list belongs on one cell: an
// entry there is the choice and the list goes back on that cell alone, the linked cell keeping the
// entry's position; a value that is none of its entries is found there, with or without a list in
// the file, in a workbook another program saved (controls dropped) and in one saved before the
// controls knew their cells.
TEST(TemplateRestore, EachDropDownsListBelongsOnItsOwnCellWhateverTheFileCarries) {
  struct Case {
    const char* sheet;
    const char* control;
    int row, col;            // the drop-down's cell
    CellValue value;         // what the paste left there
    int linked_row, linked_col;
    double position;         // the linked cell afterwards; 0: the value is off the list
  };
  const Case cases[] = {
      {"Input", "Drop Down 3", 20, 52, CellValue("Generic 600kW stall"), 20, 49, 2},  // AZ20, AW20
      {"Input", "Drop Down 3", 20, 52, CellValue("Foo turbine"), 20, 49, 0},
      {"Input", "Drop Down 3", 20, 52, CellValue(2.0), 20, 49, 0},  // a position is no entry here
      {"Input", "Drop Down 8", 11, 49, CellValue("Monthly densities"), 11, 49, 3},  // AW11
      {"Input", "Drop Down 8", 11, 49, CellValue("Sea level"), 11, 49, 0},
      {"Belvanne", "Drop Down 2", 12, 1, CellValue("3 hours"), 100, 1, 4},
      {"Belvanne", "Drop Down 3", 20, 1, CellValue(36.0), 110, 1, 0},
      {"Belvanne", "Drop Down 6", 22, 1, CellValue("2: y = a x"), 119, 1, 2},
  };
  testing::TempFolder dir;
  for (const Case& c : cases) {
    for (const bool foreign : {true, false}) {
      SCOPED_TRACE(std::string(c.sheet) + "!" + CellAddress(c.row, c.col) + " = " + c.value.AsText() +
                   (foreign ? ", controls dropped" : ", controls without their cells"));
      auto wb = NewProductWorkbook();
      Worksheet& ws = wb->GetWorksheet(c.sheet);
      // Today's fault left the list and the chosen text on the linked cell.
      ws.SetValue(c.linked_row, c.linked_col, DropDownEntries(*wb, ws, *ws.FindShape(c.control)).front());
      FileListValidation stray;
      stray.cells = {RangeRef::Cell(c.linked_row, c.linked_col)};
      stray.items = {"stray"};
      ws.file_list_validations = {stray};
      ws.SetValue(c.row, c.col, c.value);
      if (foreign) {
        for (const char* name : {"Drop Down 1", "Drop Down 2", "Drop Down 3", "Drop Down 5", "Drop Down 6", "Drop Down 8"})
          ws.DeleteShape(name);
        RestoreFromTemplate(*wb);
      } else {
        for (const auto& shape : ws.Shapes()) shape->drop_down.shown_cell.clear();
      }
      PutDropDownsOnTheirCells(*wb);
      const std::vector<OffListChoice> off = OffListChoices(*wb);
      if (c.position == 0) {
        ASSERT_EQ(off.size(), 1u);
        EXPECT_EQ(off[0].sheet, &ws);
        EXPECT_EQ(off[0].cell, (CellRef{c.row, c.col}));
        EXPECT_EQ(off[0].entries, DropDownEntries(*wb, ws, *ws.FindShape(c.control)));
        continue;
      }
      EXPECT_TRUE(off.empty());
      EXPECT_EQ(ws.Value(c.linked_row, c.linked_col), CellValue(c.position));
      const fs::path file = dir / "saved.xlsx";
      SaveWorkbookXlsx(*wb, file.string());
      const testing::SavedXlsx saved(file);
      std::vector<std::string> lists;
      for (const auto& v : saved.Validations(c.sheet)) lists.push_back(v.sqref);
      EXPECT_NE(std::find(lists.begin(), lists.end(), CellAddress(c.row, c.col)), lists.end());
      if (c.row != c.linked_row || c.col != c.linked_col) {
        EXPECT_EQ(std::find(lists.begin(), lists.end(), CellAddress(c.linked_row, c.linked_col)), lists.end());
        EXPECT_EQ(saved.CellText(c.sheet, CellAddress(c.linked_row, c.linked_col)), std::to_string(int(c.position)));
      }
      EXPECT_EQ(saved.CellText(c.sheet, CellAddress(c.row, c.col)), c.value.AsText());
    }
  }
}

// A paste onto H7 of a correlated workbook took the direction selector's list away in another
// program: the list the correlation wrote beside its counts (A127 on, A125 sectors) is the
// selector's again, so an entry in H7 is the choice and any other value stops the command.
TEST(TemplateRestore, ThePastedOverSelectorFindsTheListTheCorrelationWrote) {
  const std::vector<std::string> entries{"All directions included", "Only:  N ", "Only:  S ",
                                         "Main dir. for each Site concurrently"};
  for (const char* pasted : {"Only:  S ", "Foo"}) {
    SCOPED_TRACE(pasted);
    auto wb = NewProductWorkbook();
    Worksheet& belvanne = wb->GetWorksheet("Belvanne");
    belvanne.DeleteShape("Drop Down 1");
    belvanne.SetValue(125, 1, 2);
    belvanne.SetValue(126, 1, 1);
    for (int i = 0; i < 4; ++i) belvanne.SetValue(127 + i, 1, entries[std::size_t(i)]);
    belvanne.SetValue(7, 8, pasted);  // H7, no list on it
    RestoreFromTemplate(*wb);
    PutDropDownsOnTheirCells(*wb);
    const Shape* selector = belvanne.FindShape("Drop Down 1");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(DropDownEntries(*wb, belvanne, *selector), entries);
    const std::vector<OffListChoice> off = OffListChoices(*wb);
    if (std::string(pasted) == "Foo") {
      ASSERT_EQ(off.size(), 1u);
      EXPECT_EQ(off[0].cell, (CellRef{7, 8}));
    } else {
      EXPECT_TRUE(off.empty());
      EXPECT_EQ(belvanne.Value(126, 1), CellValue(3.0));
    }
  }
}

TEST(TemplateRestore, LibreOfficeOpensTheNewWorkbookAndItsConversionLoads) {
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempFolder dir;
  fs::path file = WriteUserWorkbook(dir);
  fs::path out = dir / "out";
  fs::create_directories(out);
  // A private profile: LibreOffice must not touch (or wait for) the user's own.
  std::string cmd = "cd '" + dir.path().string() + "' && " + testing::FixedFontsShellPrefix(dir.path()) + "timeout 900 /usr/bin/soffice -env:UserInstallation=file://" +
                    (dir / "lo-profile").string() + " --headless --norestore --convert-to xlsx --outdir '" +
                    out.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  fs::path converted = out / "user.xlsx";
  ASSERT_TRUE(fs::exists(converted)) << "LibreOffice did not convert the workbook";
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = OpenProductWorkbook(app, converted.string());
  ExpectUserInputsAndTemplate(wb);
  ExpectTemplateCharts(wb);
}

TEST(NewWorkbook, WritesTheProductWorkbookAndNeverOverwrites) {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  fs::path file = dir / "site.xlsx";
  ASSERT_TRUE(CommandNew(ui, {file.string(), false}));
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(file.string());
  EXPECT_TRUE(IsProductWorkbook(wb));
  EXPECT_EQ(wb.SheetCount(), NewProductWorkbook()->SheetCount());

  ui.ExpectMessage("Velantis", "The file " + file.string() + " already exists; it was left as it is.");
  EXPECT_FALSE(CommandNew(ui, {file.string(), false}));
  ui.ExpectMessage("Velantis", "The new workbook needs a file name ending in .xlsx: " + (dir / "x.xls").string());
  EXPECT_FALSE(CommandNew(ui, {(dir / "x.xls").string(), false}));
  ui.VerifyAllShown();
}

// The daily chart of a new workbook has its dates on a time scale, labelled a whole number of
// months apart, as a Run leaves it; a category axis of dates is spaced by the program that draws
// it (LibreOffice steps the months unevenly).
TEST(NewWorkbook, DailyChartHasADateAxisBeforeAnyRun) {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  const fs::path file = dir / "site.xlsx";
  ASSERT_TRUE(CommandNew(ui, {file.string(), false}));
  const testing::SavedXlsx saved(file);
  const std::string chart = saved.ChartXml("TimeCharts", "DayChart");
  ASSERT_FALSE(chart.empty());
  EXPECT_EQ(chart.find("<c:catAx>"), std::string::npos) << chart;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(chart, m, std::regex(R"re(<c:dateAx>.*</c:dateAx>)re"))) << chart;
  const std::string axis = m.str();
  EXPECT_NE(axis.find("formatCode=\"mmm yy\""), std::string::npos) << axis;
  EXPECT_NE(axis.find("<c:baseTimeUnit val=\"days\"/>"), std::string::npos) << axis;
  EXPECT_NE(axis.find("<c:majorTimeUnit val=\"months\"/>"), std::string::npos) << axis;
  EXPECT_TRUE(std::regex_search(axis, std::regex(R"re(<c:majorUnit val="[1-9][0-9]*"/>)re"))) << axis;
  // No dates yet: a tick mark for each of its empty rows would draw a grey band along the axis.
  EXPECT_NE(axis.find("<c:majorTickMark val=\"none\"/>"), std::string::npos) << axis;
}

TEST(NewWorkbook, SampleOptionWritesTheDataAndPointsInputAtIt) {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  fs::path file = dir / "sample.xlsx";
  ASSERT_TRUE(CommandNew(ui, {file.string(), true}));
  fs::path mast = dir / kSampleMastFile;
  EXPECT_TRUE(fs::exists(mast));
  EXPECT_TRUE(fs::exists(dir / kSampleSiteFile));
  Application app(ui);
  const Worksheet& input = app.OpenWorkbook(file.string()).GetWorksheet("Input");
  EXPECT_EQ(input.Value(3, 1), CellValue(mast.string()));
  EXPECT_EQ(input.Value(3, 2).AsText(), "3;4;5");
  EXPECT_EQ(input.Value(14, 21).AsText(), "40;60;80");
  // The Belvanne sheet correlates the mast's series with the second site.
  const Worksheet& belvanne = app.ActiveWorkbook()->GetWorksheet("Belvanne");
  EXPECT_EQ(belvanne.Value(2, 1), CellValue((dir / kSampleMastSeriesFile).string()));
  EXPECT_EQ(belvanne.Value(4, 1), CellValue((dir / kSampleSiteFile).string()));
  EXPECT_TRUE(fs::exists(dir / kSampleMastSeriesFile));
}

TEST(NewWorkbook, SampleOptionNeverWritesOverADataFileThatIsThere) {
  // One of the two sample files is there (the user's own, say): it is kept byte for byte, and
  // only the missing one is written.
  for (const char* kept : {kSampleMastFile, kSampleSiteFile, kSampleMastSeriesFile}) {
    SCOPED_TRACE(kept);
    testing::TempFolder dir;
    testing::ScriptedUi ui;
    const std::string mine = "my own measurements, not to be lost\n";
    dir.WriteFile(kept, mine);
    ASSERT_TRUE(CommandNew(ui, {(dir / "sample.xlsx").string(), true}));
    EXPECT_EQ(testing::TempFolder::ReadFile(dir / kept), mine);
    for (const char* other : {kSampleMastFile, kSampleSiteFile, kSampleMastSeriesFile})
      if (std::string(other) != kept) {
        EXPECT_GT(fs::file_size(dir / other), 1000u) << other;
      }
  }
}

}  // namespace
}  // namespace velantis
