// What a user sees in the saved workbook after Run and Calculate Correlations, read from the
// .xlsx parts and from a LibreOffice rendering: the sample workbook and a workbook on real
// met-mast data, with the results in English and in Greek.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_layout_check.h"
#include "e2e/e2e_mast_file.h"
#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/text/vb_date.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "workbook/drop_down_cells.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLayoutUnderSanitizers = true;
#else
constexpr bool kLayoutUnderSanitizers = false;
#endif

// The year of real data beside the checkout; VELANTIS_M5_DATA names it where the checkout
// stands elsewhere.
fs::path LayoutDataFile() {
  if (const char* given = std::getenv("VELANTIS_M5_DATA"); given != nullptr && *given != '\0') return given;
  return fs::path(VELANTIS_SOURCE_DIR) / ".." / "shared" / "data" / "m5-2013.txt";
}

// A correlation series in the text form (date, time, speed, direction, speed SDV) from three
// columns of the mast file; -999 where the file has no value. A time stamp that the file
// repeats (or that goes back) is written once: a series holds each time once.
void WriteLayoutSeries(const std::vector<MastRecord>& records, int speed, int direction, int sdv, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "Date Time U D SD\n";
  char line[160];
  std::int64_t last_minute = std::numeric_limits<std::int64_t>::min();
  for (const MastRecord& r : records) {
    if (r.minute <= last_minute) continue;
    last_minute = r.minute;
    const std::string date = DateText(r.minute);
    const int minute_of_day = int(((r.minute % 1440) + 1440) % 1440);
    auto value = [&](int c) { return r.Value(c).value_or(-999.0); };
    std::snprintf(line, sizeof line, "%s %02d:%02d %.3f %.1f %.3f\n", date.c_str(), minute_of_day / 60,
                  minute_of_day % 60, value(speed), value(direction), value(sdv));
    out << line;
  }
}

// The Input sheet for m5-2013.txt (speeds 3-7 at 122, 87, 55, 38, 10 m; SDVs 8-12; vanes 13-15
// at 122, 87, 38 m; temperature 16, pressure 17, humidity 18), listed from the lowest level, and
// the Belvanne sheet correlating the 38 m level (target) with the 122 m level (reference).
void FillForRealData(const fs::path& book, const fs::path& data, const fs::path& ref, const fs::path& target) {
  SavedWorkbook wb(book);
  Worksheet& input = wb.sheet("Input");
  input.SetValue(3, 1, fs::canonical(data).string());
  input.SetValue(3, 2, "7;6;5;4;3");
  input.SetValue(3, 3, "15;14;13");
  input.SetValue(3, 4, "12;11;10;9;8");
  input.SetValue(3, 5, "16");
  input.SetValue(3, 8, "17");
  input.SetValue(3, 9, "18");
  input.SetValue(3, 16, "2");
  input.SetValue(3, 17, "1");
  input.SetValue(3, 18, "1");
  input.SetValue(3, 21, "NWTC M5 met mast");
  input.SetValue(4, 21, "2013");
  input.SetValue(6, 21, DateSerial(2013, 1, 1));
  input.SetValue(7, 21, DateSerial(2013, 12, 31) + TimeSerial(23, 50, 0));
  input.SetValue(9, 21, 10);
  input.SetValue(14, 21, "10;38;55;87;122");
  input.SetValue(15, 21, 1855);
  Worksheet& belvanne = wb.sheet("Belvanne");
  belvanne.SetValue(2, 1, ref.string());
  belvanne.SetValue(4, 1, target.string());
  wb.workbook().Save();
}

struct BookCase {
  const char* name;
  bool real_data;
  const char* language;  // "english" or "greek"
  // The sector count picked in Belvanne's sector drop-down, as a user picks it: in the cell that
  // shows the choice (A20), which wins over the linked cell. 0 keeps the book's.
  int correlation_sectors = 0;
  // Then saved by LibreOffice and run again: the tables print as they did.
  bool resaved = false;
};

// Makes the workbook of a case in the sandbox: the sample, or the real year with its
// correlation series.
void MakeBook(const Sandbox& sandbox, const std::string& book_name, bool real_data) {
  const fs::path book = sandbox / book_name;
  if (real_data) {
    const CommandResult made = sandbox.Velantis({"new", book_name});
    ASSERT_EQ(made.exit_code, 0) << made.Describe();
    const std::vector<MastRecord> records = ReadMastFile(LayoutDataFile(), 1);
    WriteLayoutSeries(records, 3, 13, 8, sandbox / "ref-122m.txt");
    WriteLayoutSeries(records, 6, 15, 11, sandbox / "target-38m.txt");
    FillForRealData(book, LayoutDataFile(), sandbox / "ref-122m.txt", sandbox / "target-38m.txt");
  } else {
    const CommandResult made = sandbox.Velantis({"new", book_name, "--sample"});
    ASSERT_EQ(made.exit_code, 0) << made.Describe();
  }
}

std::string PrintCase(const ::testing::TestParamInfo<BookCase>& info) { return info.param.name; }

// A check of the saved file. Checks whose faults come from the writing of the file (not from
// the layout) name that here while it is being finished; their faults are then reported as a
// skip with the reason, the other checks fail the test.
struct Check {
  const char* name;
  std::vector<std::string> faults;
  const char* pending_reason = nullptr;
};

// The sheets whose page setup the run does not choose: the pictures of the time-series check
// (one page wide, two tall) and the sheets of monthly charts and pictures (one wide, four tall).
std::vector<std::string> SheetsOfAFixedPageSetup(const SavedXlsx& book) {
  std::vector<std::string> out{"TScheck"};
  for (const SavedSheet& sheet : book.sheets())
    if (sheet.name.size() > 1 && sheet.name.back() == 'G') out.push_back(sheet.name);
  return out;
}

// The day-by-hour sheets that print without a page setup of the program's: no print area, no row
// breaks, or fitted to a number of pages.
std::vector<std::string> DayHourSheetsWithoutAPageSetup(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const char* name : {"UhourT", "DIRhourT", "WTprodT"}) {
    const SavedSheet* sheet = book.Sheet(name);
    if (sheet == nullptr) {
      out.push_back(std::string(name) + ": no such sheet");
      continue;
    }
    if (PrintAreaOf(book, name).empty()) out.push_back(std::string(name) + ": no print area");
    if (RowBreaksOf(book, name).empty()) out.push_back(std::string(name) + ": no row breaks");
    if (book.Part(sheet->part).find("fitToPage=\"1\"") != std::string::npos)
      out.push_back(std::string(name) + ": fitted to pages");
  }
  return out;
}

// Results!B1 (the site's name, the largest text of the sheet) in a row lower than its font needs
// on one line, 1.275 times its size (18 points for 14).
std::vector<std::string> TitleRowsTooLow(const SavedXlsx& book) {
  const SavedSheet* results = book.Sheet("Results");
  if (results == nullptr) return {"no Results sheet"};
  const auto font = results->font_points.find({0, 1});
  if (font == results->font_points.end()) return {"Results!B1 is empty"};
  if (results->RowHeight(0) >= 1.275 * font->second) return {};
  return {"Results!B1 (" + std::to_string(font->second) + " pt) stands in a row " + std::to_string(results->RowHeight(0)) +
          " pt high"};
}

bool HaveOpenpyxl() { return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0; }

// Saves each workbook of `from` as `to` with openpyxl (load and save, as a script that fills
// cells does), in one interpreter.
CommandResult SaveWithOpenpyxl(const Sandbox& sandbox, const std::vector<std::pair<fs::path, fs::path>>& books) {
  std::vector<std::string> argv{"/usr/bin/python3", "-c",
                                "import openpyxl, sys\n"
                                "a = sys.argv[1:]\n"
                                "for i in range(0, len(a), 2):\n"
                                "    openpyxl.load_workbook(a[i]).save(a[i + 1])\n"};
  for (const auto& [from, to] : books) {
    argv.push_back(from.string());
    argv.push_back(to.string());
  }
  return RunProgram(argv, sandbox.Environment(), sandbox.files(), seconds(600));
}

// Saves the workbooks as xlsx with LibreOffice headless (one start for all) into `folder`, under
// their own file names.
CommandResult SaveWithLibreOffice(const Sandbox& sandbox, const std::vector<fs::path>& books, const fs::path& folder) {
  fs::create_directories(folder);
  std::vector<std::string> argv{"/usr/bin/soffice",
                                "-env:UserInstallation=file://" + (sandbox.files() / "lo-profile").string(),
                                "--headless", "--norestore", "--nolockcheck", "--convert-to", "xlsx", "--outdir",
                                folder.string()};
  for (const fs::path& b : books) argv.push_back(b.string());
  return RunProgram(argv, sandbox.Environment(), sandbox.files(), seconds(900));
}

// LibreOffice gives every series of a line chart the categories of the first, where the
// program gives them to the first alone: the chart shows the same. A fault about a chart's ranges
// that lists the same ranges, some of them twice, is dropped.
std::vector<std::string> WithoutRepeatedRanges(std::vector<std::string> faults) {
  auto distinct = [](const std::string& list) {
    std::set<std::string> out;
    std::size_t at = 0;
    while (at < list.size()) {
      std::size_t end = list.find(", ", at);
      if (end == std::string::npos) end = list.size();
      out.insert(list.substr(at, end - at));
      at = end + 2;
    }
    return out;
  };
  std::erase_if(faults, [&](const std::string& fault) {
    const std::size_t is = fault.find(": ranges [");
    const std::size_t was = fault.find("] instead of [");
    if (is == std::string::npos || was == std::string::npos || fault.back() != ']') return false;
    const std::size_t from = is + 10;
    return distinct(fault.substr(from, was - from)) ==
           distinct(fault.substr(was + 14, fault.size() - 1 - (was + 14)));
  });
  return faults;
}

// After another program's save of a correlated workbook, a correlation and a Run give Belvanne
// the charts it had (never a third one over the table, none over a filled cell), and every chart
// of a sheet they write into what the program gave it (titles following their cells, pulled
// slices). A sheet the command does not write into keeps the other program's form of its charts.
void ExpectForeignSavesKeepTheCorrelatedCharts(const Sandbox& sandbox, const fs::path& book, const SavedXlsx& expected) {
  if (!fs::exists("/usr/bin/soffice") || !HaveOpenpyxl()) return;
  const fs::path lo_folder = sandbox / "lo-saved";
  const CommandResult lo = SaveWithLibreOffice(sandbox, {book}, lo_folder);
  ASSERT_EQ(lo.exit_code, 0) << lo.Describe();
  fs::copy_file(lo_folder / book.filename(), sandbox / "LibreOffice-correlate.xlsx");
  fs::copy_file(lo_folder / book.filename(), sandbox / "LibreOffice-run.xlsx");
  const CommandResult py = SaveWithOpenpyxl(sandbox, {{book, sandbox / "openpyxl-correlate.xlsx"}});
  ASSERT_EQ(py.exit_code, 0) << py.Describe();
  for (const char* name : {"LibreOffice-correlate.xlsx", "LibreOffice-run.xlsx", "openpyxl-correlate.xlsx"}) {
    const std::string file(name);
    const std::string command = file.find("-run") != std::string::npos ? "run" : "correlate";
    SCOPED_TRACE("saved by another program, then " + command + ": " + file);
    const SavedXlsx before(sandbox / file);
    const CommandResult again = sandbox.Velantis({command, file, "--batch"}, seconds(900));
    ASSERT_EQ(again.exit_code, 0) << again.Describe();
    const SavedXlsx got(sandbox / file);
    const std::vector<std::string> covered = ObjectsOverFilledCells(got, {"Belvanne"});
    EXPECT_TRUE(covered.empty()) << JoinLines(covered);
    // The sheets the command wrote into: those a correlation writes, and those whose charts the
    // command changed (made anew by a Run, or put back as the program draws them).
    std::set<std::string> written = {"Input", "Results", "12pie", "12diurnal", "Belvanne", "Belvanne2"};
    auto sheet_of = [](const std::string& difference) { return difference.substr(0, difference.find("!chart")); };
    for (const std::string& d : ChartDifferences(before, got)) written.insert(sheet_of(d));
    // openpyxl drops every chart: the template's come back, with what the correlation sets on
    // Belvanne's; those of the Run come back with its next Run.
    std::vector<std::string> charts = WithoutRepeatedRanges(ChartDifferences(expected, got));
    std::erase_if(charts, [&](const std::string& fault) { return !written.count(sheet_of(fault)); });
    if (file.rfind("openpyxl", 0) == 0)
      std::erase_if(charts, [](const std::string& fault) { return fault.rfind("Belvanne", 0) != 0; });
    EXPECT_TRUE(charts.empty()) << "charts:\n" << JoinLines(charts);
  }
}

// The tables the program wrote, which a run finds again in the workbook after LibreOffice saved
// it (Belvanne's summary and its tables of each direction are written by the correlation alone,
// which does not run again), print whole as they did.
void ExpectTablesPrintWholeAfterLibreOfficesSave(const Sandbox& sandbox, const fs::path& book) {
  if (!fs::exists("/usr/bin/soffice")) return;
  const CommandResult lo = SaveWithLibreOffice(sandbox, {book}, sandbox / "lo-tables");
  ASSERT_EQ(lo.exit_code, 0) << lo.Describe();
  fs::copy_file(sandbox / "lo-tables" / book.filename(), sandbox / "LibreOffice-tables.xlsx");
  const CommandResult again = sandbox.Velantis({"run", "LibreOffice-tables.xlsx", "--batch"}, seconds(900));
  ASSERT_EQ(again.exit_code, 0) << again.Describe();
  const SavedXlsx got(sandbox / "LibreOffice-tables.xlsx");
  const std::vector<std::string> months = MonthTablesSplitByPrintedPages(got, {"Tables", "UhourT", "DIRhourT", "WTprodT"});
  EXPECT_TRUE(months.empty()) << "saved by LibreOffice, then run:\n" << JoinLines(months);
  const std::vector<std::string> summary = RangeSplitByPrintedPages(got, "Belvanne", "C1:P5", 2);
  EXPECT_TRUE(summary.empty()) << "saved by LibreOffice, then run:\n" << JoinLines(summary);
  const std::vector<std::string> directions = DirectionTablesSplitByPrintedPages(got, "Belvanne");
  EXPECT_TRUE(directions.empty()) << "saved by LibreOffice, then run:\n" << JoinLines(directions);
}

class SavedWorkbookLayout : public ::testing::TestWithParam<BookCase> {};

TEST_P(SavedWorkbookLayout, WhatTheUserSeesHolds) {
  const BookCase& c = GetParam();
  if (c.real_data && !fs::exists(LayoutDataFile())) GTEST_SKIP() << "no real measurement data at " << LayoutDataFile();
  if (kLayoutUnderSanitizers && c.correlation_sectors != 0)
    GTEST_SKIP() << "a layout case: the sample's run and correlation run instrumented in the cases above";
  const Sandbox sandbox;
  const std::string book_name = std::string(c.name) + ".xlsx";
  const fs::path book = sandbox / book_name;

  const CommandResult language = sandbox.Velantis({"language", c.language});
  ASSERT_EQ(language.exit_code, 0) << language.Describe();
  ASSERT_NO_FATAL_FAILURE(MakeBook(sandbox, book_name, c.real_data));
  if (c.correlation_sectors != 0) {
    // Typed into the cell that shows the list, and taken as the choice as the program takes it
    // when it opens a workbook whose cell a user changed.
    SavedWorkbook wb(book);
    wb.sheet("Belvanne").SetValue(20, 1, c.correlation_sectors);
    PutDropDownsOnTheirCells(wb.workbook());
    wb.workbook().Save();
  }
  const CommandResult run = sandbox.Velantis({"run", book_name, "--batch"}, seconds(900));
  ASSERT_EQ(run.exit_code, 0) << run.Describe();
  const CommandResult correlate = sandbox.Velantis({"correlate", book_name, "--batch"}, seconds(900));
  ASSERT_EQ(correlate.exit_code, 0) << correlate.Describe();

  const SavedXlsx saved(book);
  ASSERT_NE(saved.Sheet("Results"), nullptr);
  ASSERT_NE(saved.Sheet("Belvanne"), nullptr);
  if (c.correlation_sectors != 0) {
    // The correlation ran with the sectors picked: it keeps their count in A125.
    const auto count = saved.Sheet("Belvanne")->shown.find({124, 0});
    ASSERT_NE(count, saved.Sheet("Belvanne")->shown.end()) << "Belvanne!A125 is empty";
    ASSERT_EQ(count->second, std::to_string(c.correlation_sectors));
  }
  ASSERT_FALSE(saved.objects().empty());
  std::vector<Check> checks = {
      {"every drawing anchor inside the sheet", AnchorsOutsideTheSheet(saved)},
      {"every picture at the size its resolution gives", PicturesNotAtTheirSize(saved)},
      {"no two pictures or charts overlap", OverlappingObjects(saved)},
      {"no picture or chart covers a filled cell", ObjectsOverFilledCells(saved)},
      {"every chart title shows text", TitlesWithoutText(saved)},
      {"no chart title is a placeholder", PlaceholderTitles(saved)},
      {"every series range points at filled cells", SeriesOverEmptyCells(saved)},
      {"the user's sheets print what they show",
       SheetsWithoutAPrintArea(saved, {"Input", "PowerCurve", "Belvanne", "Belvanne2"})},
      {"date labels evenly spaced and side by side", UnreadableDateAxes(saved)},
      {"no picture or chart cut in two by a printed page", DrawingsCutByPrintedPages(saved)},
      {"cell text prints at 6 pt or more where the page setup is the program's",
       TextPrintedTooSmall(saved, SheetsOfAFixedPageSetup(saved))},
      // The drop-downs' linked cells, the selector's list and the counts kept with it.
      {"no helper cell printed", HelperCellsPrinted(saved, {{"Belvanne", {"A100:A199"}}})},
      {"no text cut at a print area's edge", TextCutAtPrintAreaEdges(saved)},
      // Tables written one under the other with no empty row between them.
      {"no month table split by a printed page, nor a heading left at a page's foot",
       MonthTablesSplitByPrintedPages(saved, {"Tables", "UhourT", "DIRhourT", "WTprodT"})},
      {"Belvanne's summary prints whole, its footnotes too", RangeSplitByPrintedPages(saved, "Belvanne", "C1:P5", 2)},
      {"no table of a direction choice split by a printed page, nor its heading left at a page's foot",
       DirectionTablesSplitByPrintedPages(saved, "Belvanne")},
      {"every printed number of a direction table with its row's label on its page",
       DirectionTableNumbersWithoutLabels(saved, "Belvanne")},
      {"every printed number of the chosen direction's bin table with its bin label on its page",
       BinTableNumbersWithoutLabels(saved, "Belvanne")},
      {"the day-by-hour sheets print at a scale of their own with row breaks", DayHourSheetsWithoutAPageSetup(saved)},
      {"the site's name in a row as high as its font", TitleRowsTooLow(saved)},
  };
  {
    // Row breaks hold for the whole sheet: a break one block needs starts a page in the blocks
    // beside it too, and splits none of their tables that fits a page either.
    Check headings{"no printed page holds a table's heading without its rows", {}};
    Check split{"no table that fits a page split by one", {}};
    for (std::string& fault : TablesSplitByPrintedPages(saved, SheetsOfAFixedPageSetup(saved)))
      (fault.find(kHeadingAlone) != std::string::npos ? headings : split).faults.push_back(std::move(fault));
    checks.push_back(headings);
    checks.push_back(split);
  }
  if (!kLayoutUnderSanitizers) {  // the same file in the sanitizer build; LibreOffice is not instrumented
    std::string missing;
    Check rendering{"LibreOffice renders every page",
                    LibreOfficeRenderingFaults(saved, book, sandbox / "render", sandbox.Environment(), {}, &missing)};
    if (!missing.empty()) {
      rendering.faults = {"not checked: " + missing + " is not installed"};
      rendering.pending_reason = "the rendering tools are not installed";
    }
    // Pages thin but not blank are a check of their own. At 64 sectors the sample's winds leave
    // more than a quarter of the sectors empty and others with a reading or two, and its pages of
    // those sectors print thin; that case reports them without failing.
    Check thin{"no printed page under 0.5 % ink", {}};
    if (!c.real_data && c.correlation_sectors != 0)
      thin.pending_reason = "the sparse sectors of a 64-sector correlation of the sample print thin pages";
    // Belvanne's stored direction tables print whole, in two parts side by side at a readable
    // scale, each part with the tables' labels: where neighbouring sectors hold a reading or two
    // each (the sample's, and the real year's at 64 sectors), a page shows a few numbers and their
    // labels. Readable text comes before full pages: such pages are reported without failing; any
    // other thin page fails.
    Check thin_directions{"no page of Belvanne's direction tables under 0.5 % ink", {}};
    if (!c.real_data || c.correlation_sectors != 0)
      thin_directions.pending_reason = "the tables of sparse sectors print readable on thin pages";
    const auto numbers_of_belvanne = [](const std::string& fault) {
      const std::size_t words = fault.rfind("):");
      return fault.find("of \"Belvanne\"") != std::string::npos && words != std::string::npos &&
             fault.compare(words, std::string::npos, "): sheet Belvanne Velantis") == 0;
    };
    std::vector<std::string> others;
    for (std::string& fault : rendering.faults) {
      if (fault.find(kThinPage) == std::string::npos)
        others.push_back(std::move(fault));
      else
        (numbers_of_belvanne(fault) ? thin_directions.faults : thin.faults).push_back(std::move(fault));
    }
    rendering.faults = std::move(others);
    checks.push_back(rendering);
    checks.push_back(thin);
    checks.push_back(thin_directions);
  }

  std::string pending;
  for (const Check& check : checks) {
    if (check.pending_reason != nullptr) {
      if (!check.faults.empty())
        pending += std::string(check.name) + " (" + check.pending_reason + "):\n" + JoinLines(check.faults, 10);
      continue;
    }
    EXPECT_TRUE(check.faults.empty()) << check.name << ":\n" << JoinLines(check.faults);
  }
  if (c.correlation_sectors != 0) ExpectForeignSavesKeepTheCorrelatedCharts(sandbox, book, saved);
  if (c.resaved) ExpectTablesPrintWholeAfterLibreOfficesSave(sandbox, book);
  // Reported, not asserted: the case passes or fails on the checks above.
  if (!pending.empty()) std::cout << "Not asserted yet:\n" << pending << std::flush;
}

INSTANTIATE_TEST_SUITE_P(Books, SavedWorkbookLayout,
                         ::testing::Values(BookCase{"SampleEnglish", false, "english", 0, true},
                                           BookCase{"SampleGreek", false, "greek"},
                                           BookCase{"RealDataEnglish", true, "english"},
                                           BookCase{"RealDataGreek", true, "greek"},
                                           BookCase{"SampleFourSectors", false, "english", 4},
                                           BookCase{"SampleEightSectors", false, "english", 8},
                                           BookCase{"SampleThirtyTwoSectors", false, "english", 32},
                                           BookCase{"SampleSixtyFourSectors", false, "english", 64},
                                           BookCase{"RealDataSixtyFourSectors", true, "english", 64}),
                         PrintCase);

// A workbook saved by another program, and when: before its first run, after a run, or after a
// run and Clear Data.
enum class SavedWhen { BeforeRun, AfterRun, AfterClear };

struct ForeignSave {
  const char* program;  // "LibreOffice" or "openpyxl"
  SavedWhen when;
};

const char* WhenText(SavedWhen when) {
  switch (when) {
    case SavedWhen::BeforeRun: return "before the run";
    case SavedWhen::AfterRun: return "after a run";
    case SavedWhen::AfterClear: return "after a run and Clear Data";
  }
  return "";
}

// ---- Commands in a row after LibreOffice's save ----------------------------------------------
// The radar charts (the wind roses) of each sheet with the orientation of their axes, in reading
// order: "Velantis!Chart 1 at C3: minMax, minMax".
std::vector<std::string> RadarOrientations(const SavedXlsx& book) {
  std::vector<std::string> out;
  for (const SavedChart& chart : ChartsOf(book)) {
    if (std::find(chart.plots.begin(), chart.plots.end(), "radarChart") == chart.plots.end()) continue;
    std::string line = chart.object.sheet + "!" + chart.object.name + " at " + std::to_string(chart.object.from_row) + "," +
                       std::to_string(chart.object.from_col) + ":";
    for (const std::string& o : chart.orientations) line += " " + o;
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// After LibreOffice saved a run workbook (`ran_once`, run once since), the file mixes charts the
// program wrote with charts LibreOffice wrote while its properties name LibreOffice: a run, a run,
// a correlation and a run keep every wind rose as the program draws it, and the second of two runs
// in a row gives what the first gave.
void ExpectCommandsInARowAfterLibreOfficesSaveAgree(const Sandbox& sandbox, const fs::path& ran_once,
                                                    const SavedXlsx& expected) {
  const std::vector<std::string> roses = RadarOrientations(expected);
  ASSERT_FALSE(roses.empty()) << "the run wrote no wind rose";
  const std::string file = ran_once.filename().string();
  std::optional<SavedXlsx> previous(std::in_place, ran_once);
  EXPECT_EQ(RadarOrientations(*previous), roses) << "after the first run";
  for (const char* command : {"run", "run", "correlate", "run"}) {
    const CommandResult again = sandbox.Velantis({command, file, "--batch"}, seconds(900));
    ASSERT_EQ(again.exit_code, 0) << command << ": " << again.Describe();
    SavedXlsx got(ran_once);
    EXPECT_EQ(RadarOrientations(got), roses) << "after " << command;
    if (std::string(command) == "run" && previous) {
      // Two runs in a row: the same charts, cells, printed pages and lists.
      const std::vector<std::string> charts = ChartDifferences(*previous, got);
      EXPECT_TRUE(charts.empty()) << "a run again, charts:\n" << JoinLines(charts);
      const std::vector<std::string> cells = CellDifferences(*previous, got);
      EXPECT_TRUE(cells.empty()) << "a run again, cells:\n" << JoinLines(cells);
      const std::vector<std::string> printing = PrintLayoutDifferences(*previous, got, 0);
      EXPECT_TRUE(printing.empty()) << "a run again, printed pages:\n" << JoinLines(printing);
      const std::vector<std::string> validations = DataValidationDifferences(*previous, got);
      EXPECT_TRUE(validations.empty()) << "a run again, data validations:\n" << JoinLines(validations);
    }
    if (std::string(command) == "run") previous.emplace(ran_once);
    else previous.reset();
  }
}

class ForeignSavedWorkbook : public ::testing::TestWithParam<BookCase> {};

// Whichever program saved the workbook last, a run gives what a run of the workbook our program
// saved gives: the same charts on each sheet (kind, ranges, titles, axis order, exploded
// sectors), the same cells, the same printed pages and the same drop-down lists (data
// validations) on the same cells.
TEST_P(ForeignSavedWorkbook, RunGivesWhatTheUnsavedWorkbookGives) {
  const BookCase& c = GetParam();
  if (kLayoutUnderSanitizers) GTEST_SKIP() << "the other programs are not instrumented; the plain build runs this";
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  if (c.real_data && !fs::exists(LayoutDataFile())) GTEST_SKIP() << "no real measurement data at " << LayoutDataFile();
  const Sandbox sandbox;
  ASSERT_NO_FATAL_FAILURE(MakeBook(sandbox, "fresh.xlsx", c.real_data));
  fs::copy_file(sandbox / "fresh.xlsx", sandbox / "correlated.xlsx");
  fs::copy_file(sandbox / "fresh.xlsx", sandbox / "plain.xlsx");
  const CommandResult run = sandbox.Velantis({"run", "plain.xlsx", "--batch"}, seconds(900));
  ASSERT_EQ(run.exit_code, 0) << run.Describe();
  const SavedXlsx expected(sandbox / "plain.xlsx");
  fs::copy_file(sandbox / "plain.xlsx", sandbox / "ran.xlsx");
  fs::copy_file(sandbox / "plain.xlsx", sandbox / "cleared.xlsx");
  const CommandResult clear = sandbox.Velantis({"clear", "cleared.xlsx", "--batch"});
  ASSERT_EQ(clear.exit_code, 0) << clear.Describe();

  const std::vector<ForeignSave> saves = {{"LibreOffice", SavedWhen::BeforeRun},
                                          {"LibreOffice", SavedWhen::AfterRun},
                                          {"openpyxl", SavedWhen::BeforeRun},
                                          {"openpyxl", SavedWhen::AfterRun},
                                          {"openpyxl", SavedWhen::AfterClear}};
  auto source = [&](SavedWhen when) {
    return sandbox / (when == SavedWhen::BeforeRun ? "fresh.xlsx" : when == SavedWhen::AfterRun ? "ran.xlsx" : "cleared.xlsx");
  };
  auto saved_copy = [&](const ForeignSave& s) {
    return sandbox / (std::string(s.program) + "-" + source(s.when).filename().string());
  };
  std::vector<fs::path> for_libreoffice;
  std::vector<std::pair<fs::path, fs::path>> for_openpyxl;
  for (const ForeignSave& s : saves) {
    if (std::string(s.program) == "LibreOffice") for_libreoffice.push_back(source(s.when));
    else for_openpyxl.emplace_back(source(s.when), saved_copy(s));
  }
  const CommandResult lo = SaveWithLibreOffice(sandbox, for_libreoffice, sandbox / "lo");
  ASSERT_EQ(lo.exit_code, 0) << lo.Describe();
  for (const fs::path& b : for_libreoffice) {
    ASSERT_TRUE(fs::exists(sandbox / "lo" / b.filename())) << "LibreOffice did not save " << b << lo.Describe();
    fs::rename(sandbox / "lo" / b.filename(), sandbox / ("LibreOffice-" + b.filename().string()));
  }
  const CommandResult py = SaveWithOpenpyxl(sandbox, for_openpyxl);
  ASSERT_EQ(py.exit_code, 0) << py.Describe();

  // Before any run, the new workbook and its copies the other programs saved show the dates of
  // the daily chart as a run shows them: on a time scale, labelled the same months apart.
  auto time_chart_axes = [](const SavedXlsx& book) {
    std::vector<std::string> out;
    for (const SavedChart& chart : ChartsOf(book)) {
      if (chart.object.sheet != "TimeCharts") continue;
      std::string axes;
      for (const std::string& axis : chart.axes) axes += axis + "; ";
      out.push_back(axes);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const std::string name : {"fresh.xlsx", "LibreOffice-fresh.xlsx", "openpyxl-fresh.xlsx"}) {
    SCOPED_TRACE(name + " before any run");
    const SavedXlsx before(sandbox / name);
    EXPECT_EQ(time_chart_axes(before), time_chart_axes(expected));
    const std::vector<std::string> dates = UnreadableDateAxes(before);
    EXPECT_TRUE(dates.empty()) << JoinLines(dates);
  }

  for (const ForeignSave& s : saves) {
    const fs::path book = saved_copy(s);
    SCOPED_TRACE(std::string("saved by ") + s.program + " " + WhenText(s.when) + ": " + book.filename().string());
    const CommandResult again = sandbox.Velantis({"run", book.filename().string(), "--batch"}, seconds(900));
    if (again.exit_code != 0) {
      ADD_FAILURE() << "the run did not complete: " << again.Describe();
      continue;
    }
    const SavedXlsx got(book);
    const std::vector<std::string> charts = ChartDifferences(expected, got);
    EXPECT_TRUE(charts.empty()) << "charts:\n" << JoinLines(charts);
    const std::vector<std::string> cells = CellDifferences(expected, got);
    EXPECT_TRUE(cells.empty()) << "cells:\n" << JoinLines(cells);
    const std::vector<std::string> printing = PrintLayoutDifferences(expected, got, 3);
    EXPECT_TRUE(printing.empty()) << "printed pages:\n" << JoinLines(printing);
    const std::vector<std::string> validations = DataValidationDifferences(expected, got);
    EXPECT_TRUE(validations.empty()) << "data validations:\n" << JoinLines(validations);
    const std::vector<std::string> placeholders = PlaceholderTitles(got);
    EXPECT_TRUE(placeholders.empty()) << JoinLines(placeholders);
    const std::vector<std::string> dates = UnreadableDateAxes(got);
    EXPECT_TRUE(dates.empty()) << JoinLines(dates);
  }

  {
    SCOPED_TRACE("saved by LibreOffice after a run, then commands in a row");
    ExpectCommandsInARowAfterLibreOfficesSaveAgree(sandbox, saved_copy({"LibreOffice", SavedWhen::AfterRun}), expected);
  }

  // After a correlation the workbook carries every drop-down's list, the direction selector's
  // (Belvanne H7) too: whoever saved it, a Run keeps them all.
  const CommandResult correlate = sandbox.Velantis({"correlate", "correlated.xlsx", "--batch"}, seconds(900));
  ASSERT_EQ(correlate.exit_code, 0) << correlate.Describe();
  fs::copy_file(sandbox / "correlated.xlsx", sandbox / "correlated-plain.xlsx");
  const CommandResult plain_run = sandbox.Velantis({"run", "correlated-plain.xlsx", "--batch"}, seconds(900));
  ASSERT_EQ(plain_run.exit_code, 0) << plain_run.Describe();
  const SavedXlsx expected_lists(sandbox / "correlated-plain.xlsx");
  const CommandResult lo_correlated = SaveWithLibreOffice(sandbox, {sandbox / "correlated.xlsx"}, sandbox / "lo-correlated");
  ASSERT_EQ(lo_correlated.exit_code, 0) << lo_correlated.Describe();
  fs::rename(sandbox / "lo-correlated" / "correlated.xlsx", sandbox / "LibreOffice-correlated.xlsx");
  const CommandResult py_correlated =
      SaveWithOpenpyxl(sandbox, {{sandbox / "correlated.xlsx", sandbox / "openpyxl-correlated.xlsx"}});
  ASSERT_EQ(py_correlated.exit_code, 0) << py_correlated.Describe();
  for (const char* name : {"LibreOffice-correlated.xlsx", "openpyxl-correlated.xlsx"}) {
    SCOPED_TRACE(std::string("saved after a correlation: ") + name);
    const CommandResult again = sandbox.Velantis({"run", name, "--batch"}, seconds(900));
    ASSERT_EQ(again.exit_code, 0) << again.Describe();
    const SavedXlsx got(sandbox / name);
    const std::vector<std::string> lists = DataValidationDifferences(expected_lists, got);
    EXPECT_TRUE(lists.empty()) << "data validations:\n" << JoinLines(lists);
    // The charts too, with the cells their titles follow (Belvanne's follow its cells after a
    // correlation); openpyxl drops the charts, which the Run puts back.
    if (std::string(name).rfind("LibreOffice", 0) == 0) {
      const std::vector<std::string> charts = ChartDifferences(expected_lists, got);
      EXPECT_TRUE(charts.empty()) << "charts:\n" << JoinLines(charts);
    }
  }

  // A correlation of a workbook that LibreOffice saved after a Run and a correlation gives every
  // chart what a correlation of the unsaved workbook gives: the monthly pies' and Belvanne's
  // titles follow their cells, the best sectors stand out of the pies.
  fs::copy_file(sandbox / "correlated-plain.xlsx", sandbox / "recorrelated.xlsx");
  const CommandResult lo_ran = SaveWithLibreOffice(sandbox, {sandbox / "recorrelated.xlsx"}, sandbox / "lo-ran");
  ASSERT_EQ(lo_ran.exit_code, 0) << lo_ran.Describe();
  fs::rename(sandbox / "lo-ran" / "recorrelated.xlsx", sandbox / "LibreOffice-recorrelated.xlsx");
  fs::copy_file(sandbox / "LibreOffice-recorrelated.xlsx", sandbox / "LibreOffice-before.xlsx");
  for (const char* name : {"recorrelated.xlsx", "LibreOffice-recorrelated.xlsx"}) {
    const CommandResult recorrelate = sandbox.Velantis({"correlate", name, "--batch"}, seconds(900));
    ASSERT_EQ(recorrelate.exit_code, 0) << name << ": " << recorrelate.Describe();
  }
  // The sheets whose charts a correlation writes (Belvanne's, the pies') and those whose charts it
  // puts back as the program draws them (what LibreOffice's save changed) get what a correlation of
  // the unsaved workbook gives. The other sheets, which a correlation does not write into, keep
  // LibreOffice's form of their charts.
  std::set<std::string> correlation_sheets = {"Input", "Results", "12pie", "12diurnal", "Belvanne", "Belvanne2"};
  auto sheet_of = [](const std::string& difference) { return difference.substr(0, difference.find("!chart")); };
  const SavedXlsx lo_after(sandbox / "LibreOffice-recorrelated.xlsx");
  for (const std::string& d : ChartDifferences(SavedXlsx(sandbox / "LibreOffice-before.xlsx"), lo_after))
    correlation_sheets.insert(sheet_of(d));
  std::vector<std::string> recorrelated_charts;
  for (const std::string& d : WithoutRepeatedRanges(ChartDifferences(SavedXlsx(sandbox / "recorrelated.xlsx"), lo_after)))
    if (correlation_sheets.count(sheet_of(d))) recorrelated_charts.push_back(d);
  EXPECT_TRUE(recorrelated_charts.empty()) << "saved by LibreOffice after a Run and a correlation, then correlated: charts:\n"
                                           << JoinLines(recorrelated_charts);
}

// The print area a user sets on Input in a script, in LibreOffice or in both stays through a
// Run; the sheets whose print area is still the program's get theirs again, fitted to what they
// show now.
TEST(ForeignSavedPrintAreas, TheUsersPrintAreaStaysAndOursFollowsTheSheet) {
  if (kLayoutUnderSanitizers) GTEST_SKIP() << "the other programs are not instrumented; the plain build runs this";
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  const Sandbox sandbox;
  ASSERT_NO_FATAL_FAILURE(MakeBook(sandbox, "fresh.xlsx", false));
  const CommandResult edited = RunProgram(
      {"/usr/bin/python3", "-c",
       "import openpyxl, sys\n"
       "wb = openpyxl.load_workbook(sys.argv[1])\n"
       "wb['Input'].print_area = 'B2:D9'\n"
       "wb['PowerCurve'].cell(row=300, column=30, value='note')\n"
       "wb.save(sys.argv[2])\n",
       (sandbox / "fresh.xlsx").string(), (sandbox / "openpyxl.xlsx").string()},
      sandbox.Environment(), sandbox.files(), seconds(600));
  ASSERT_EQ(edited.exit_code, 0) << edited.Describe();
  const CommandResult lo = SaveWithLibreOffice(sandbox, {sandbox / "openpyxl.xlsx"}, sandbox / "lo");
  ASSERT_EQ(lo.exit_code, 0) << lo.Describe();
  fs::rename(sandbox / "lo" / "openpyxl.xlsx", sandbox / "LibreOffice.xlsx");
  for (const char* book : {"openpyxl.xlsx", "LibreOffice.xlsx"}) {
    SCOPED_TRACE(book);
    const CommandResult run = sandbox.Velantis({"run", book, "--batch"}, seconds(900));
    ASSERT_EQ(run.exit_code, 0) << run.Describe();
    const SavedWorkbook got(sandbox / book);
    EXPECT_EQ(got.sheet("Input").page_setup.print_area, "$B$2:$D$9");
    const std::vector<RangeRef> ours = PrintAreaRanges(got.sheet("PowerCurve").page_setup.print_area);
    EXPECT_TRUE(std::any_of(ours.begin(), ours.end(), [](const RangeRef& r) { return r.Contains({300, 30}); }))
        << "the note AD300 is not printed: " << got.sheet("PowerCurve").page_setup.print_area;
    EXPECT_FALSE(got.sheet("Belvanne").page_setup.print_area.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Books, ForeignSavedWorkbook,
                         ::testing::Values(BookCase{"Sample", false, "english"},
                                           BookCase{"RealData", true, "english"}),
                         PrintCase);

}  // namespace
}  // namespace velantis::e2e
