/*
 * Writes small fixed-column result files into the fixture's folder, runs the pie, diurnal and
 * monthly history builders on them, and compares the cells, notes and charts left in the workbook.
 * The line helpers put each field in set columns, so one changed width moves all the values after
 * it. Input files, language and run settings must be in place before a builder is called, because
 * it takes them from the folder and the run state. The pie test also saves the workbook and checks
 * it twice, as raw chart XML and as a reloaded workbook.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/model/host_error.h"
#include "host/text/vb_date.h"
#include "sheets/time_pattern_sheets.h"
#include "support/time_pattern_fixture.h"
#include "support/xlsx_parts.h"

namespace velantis {
namespace {

using testing::TimePatternFixture;

// Right-aligns the text with blanks. The size is tested first because the unsigned subtraction
// would wrap round for a longer string; such a string is returned whole and pushes later fields
// out of their columns.
std::string Pad(const std::string& s, std::size_t width) {
  return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
}

// A vesk.12s line: month (1-3), blank, name (5-7), time share (8-21), blank, energy (23-36).
std::string PieLine(int month, const std::string& name, double time, double energy) {
  // std::to_string gives six decimals, so 10 becomes "10.000000", nine characters padded to 14.
  // The name is not padded and must be three characters long for the time share to begin in column
  // 8.
  return Pad(std::to_string(month), 3) + " " + name + Pad(std::to_string(time), 14) + " " +
         Pad(std::to_string(energy), 14);
}

class ResultFileBuildersTest : public ::testing::Test {
 protected:
  // The period covers one whole year, so all twelve months of the input files lie inside it.
  void SetUp() override { f.SetPeriod(DateSerial(2013, 1, 1), DateSerial(2013, 12, 31)); }
  CellValue T_(int row, int col) { return f.TempData().Value(row, col); }
  bool Exists(const std::string& name) { return std::filesystem::exists(f.folder / name); }
  TimePatternFixture f;
};

TEST_F(ResultFileBuildersTest, MonthlyPiesMarkTheBestSectorsOfEachMonth) {
  f.run.SectorCount = 4;
  // Entry 0 is a filler that lets s count from 1, as the label arrays do. The blanks round each
  // letter fill the three-character name field; they are kept in the summary table, while TempData
  // gets the bare letter.
  const char* names[5] = {"", " N ", " E ", " S ", " W "};
  for (int s = 1; s <= 4; ++s) {
    f.run.SectorLabelsEn[std::size_t(s)] = names[s];
    f.run.SectorLabelsGr[std::size_t(s)] = names[s];
  }
  std::string text;
  for (int m = 1; m <= 12; ++m) {
    // January: energy 10, 10, 5, 0 (tie: the first is best, the second best is S);
    // time 7, 7, 10, 0 (best S, second N). February: all zero. Other months: only W.
    const double e[4][4] = {{10, 10, 5, 0}, {0, 0, 0, 0}, {0, 0, 0, 40}, {0, 0, 0, 40}};
    const double t[4][4] = {{7, 7, 10, 0}, {0, 0, 0, 0}, {0, 0, 0, 30}, {0, 0, 0, 30}};
    const int row = m <= 2 ? m - 1 : 2;
    for (int s = 1; s <= 4; ++s)
      text += PieLine(m, names[s], t[row][s - 1], e[row][s - 1]) + "\r\n";
  }
  f.folder.WriteFile("vesk.12s", text);
  // Turned on so that the builder removes vesk.12s, which is checked below; the diurnal test
  // leaves it off and still finds its file.
  f.run.EraseIntermediateFlag = true;

  BuildMonthlyPieCharts(f.app, f.run);
  Worksheet& pies = f.Sheet("12pie");
  EXPECT_EQ(pies.Value(76, 2), CellValue("Energy"));
  EXPECT_EQ(pies.Value(77, 4), CellValue("2nd best direction"));
  // Month m stands in row 77 + m. Columns 2 and 3 hold the best energy sector and its share,
  // column 4 the second best, and columns 6 and 8 the best two by time. E ties with N at 10 but is
  // passed over, so S with 5 comes second.
  EXPECT_EQ(pies.Value(78, 1), CellValue("January"));
  EXPECT_EQ(pies.Value(78, 2), CellValue(" N "));
  EXPECT_EQ(pies.Value(78, 3), CellValue(10.0));
  EXPECT_EQ(pies.Value(78, 4), CellValue(" S "));
  EXPECT_EQ(pies.Value(78, 6), CellValue(" S "));
  EXPECT_EQ(pies.Value(78, 8), CellValue(" N "));
  // With no share above zero there is no best sector: the name is an empty string and the share 0,
  // not the first sector by default.
  EXPECT_EQ(pies.Value(79, 2), CellValue(""));
  EXPECT_EQ(pies.Value(79, 3), CellValue(0.0));
  EXPECT_EQ(pies.Value(80, 4), CellValue(""));  // only one sector with a share
  // TempData month blocks of n + 1 rows below block 0: month 1 in rows 6 to 10.
  EXPECT_EQ(T_(6, 16), CellValue("January"));
  EXPECT_EQ(T_(7, 16), CellValue("N"));
  // Sector s of month m is in row 5m + 1 + s, with time in column 17 and energy in column 18. S in
  // January is row 5 + 1 + 3 = 9, and December's heading is row 5 x 12 + 1 = 61.
  EXPECT_EQ(T_(9, 17), CellValue(10.0));
  EXPECT_EQ(T_(9, 18), CellValue(5.0));
  EXPECT_EQ(T_(61, 16), CellValue("December"));

  const Chart& jan = pies.FindChart("Pie1")->chart;
  ASSERT_TRUE(jan.title.link.has_value());
  EXPECT_EQ(jan.title.link->range, RangeRef::Cell(6, 16));
  // Each of the four sectors is 90 degrees wide, so a start at 315 makes the first slice run from
  // 315 to 45, centred on the top of the dial.
  EXPECT_EQ(jan.first_slice_angle, 315);
  const Series& s = jan.series[0];
  EXPECT_EQ(s.values.Text(), "TempData!$E$2:$E$5");
  ASSERT_EQ(s.points.size(), 2u);  // N and S by energy; the time sectors are the same ones
  // Points are keyed from 1, so 1 is N and 3 is S. The saved XML counts from 0, which is why the
  // same slices appear there as 0 and 2.
  EXPECT_EQ(s.points.at(1).fill, Colour::FromIndex(31));
  EXPECT_EQ(s.points.at(3).explosion, 40);
  EXPECT_TRUE(pies.FindChart("Pie2")->chart.series[0].points.empty());
  EXPECT_FALSE(Exists("vesk.12s"));

  // The saved file shows the marked slices pulled out in their colours on a one-colour dial,
  // turned by the angle, under the month's name.
  f.wb().SaveAs((f.folder / "pies.xlsx").string());
  const std::string xml = testing::SavedXlsx(f.folder / "pies.xlsx").ChartXml("12pie", "Pie1");
  ASSERT_FALSE(xml.empty());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  // pugixml compares element names as plain text, prefix included, so these paths match only while
  // the writer uses the prefix "c".
  const pugi::xml_node pie = doc.select_node("//c:plotArea/c:pieChart").node();
  EXPECT_EQ(std::string(pie.select_node("c:varyColors/@val").attribute().value()), "0");
  EXPECT_EQ(std::string(pie.select_node("c:firstSliceAng/@val").attribute().value()), "315");
  std::vector<std::pair<std::string, std::string>> points;
  for (const auto& n : pie.select_nodes("c:ser/c:dPt"))
    points.emplace_back(n.node().select_node("c:idx/@val").attribute().value(),
                        n.node().select_node("c:explosion/@val").attribute().value());
  EXPECT_EQ(points, (std::vector<std::pair<std::string, std::string>>{{"0", "40"}, {"2", "40"}}));
  // The title is a link to a cell, so the file carries its text as a cached copy of that cell's
  // value.
  EXPECT_EQ(std::string(doc.select_node("//c:title//c:strCache/c:pt/c:v").node().text().get()), "January");

  // The reference s still points into the first workbook, which therefore has to stay open while
  // the loaded copy is compared with it.
  Workbook& loaded = f.app.OpenWorkbook((f.folder / "pies.xlsx").string());
  const Chart& back = loaded.GetWorksheet("12pie").FindChart("Pie1")->chart;
  EXPECT_EQ(back.first_slice_angle, 315);
  // Colours come back as the colours they are (the default palette repeats some of them).
  ASSERT_EQ(back.series[0].points.size(), s.points.size());
  for (const auto& [number, format] : s.points) {
    ASSERT_TRUE(back.series[0].points.count(number)) << number;
    const PointFormat& p = back.series[0].points.at(number);
    EXPECT_EQ(p.explosion, format.explosion);
    ASSERT_TRUE(p.fill && format.fill);
    EXPECT_EQ(p.fill->Resolve(), format.fill->Resolve());
  }
}

TEST_F(ResultFileBuildersTest, MonthlyPiesStopOnAShortFile) {
  f.run.SectorCount = 4;
  f.folder.WriteFile("vesk.12s", PieLine(1, " N ", 1, 1) + "\n");
  // Four sectors over twelve months need 48 lines. With a single line the builder must throw
  // instead of taking the rest as zeros.
  EXPECT_THROW(BuildMonthlyPieCharts(f.app, f.run), HostError);
}

TEST_F(ResultFileBuildersTest, DiurnalBlockCopiesBothFilesAsTheyNumberTheHours) {
  std::string hou, m12;
  for (int h = 1; h <= 24; ++h) {
    // vesk.hou: hour (1-3), speed (4-11), one column, production (13-26).
    hou += Pad(std::to_string(h), 3) + Pad("5.25", 8) + " " + Pad("123.5", 14) + "\n";
  }
  // The speed equals the month number, so a value that lands in the wrong month block shows up.
  // The line for hour 5 stops after column 14 and has no production field.
  for (int m = 1; m <= 12; ++m) {
    for (int h = 0; h < 24; ++h) {
      // vesk.12m: month (1-3), hour (4-6), speed (7-14), production (15-28).
      m12 += Pad(std::to_string(m), 3) + Pad(std::to_string(h), 3) + Pad(std::to_string(m), 8) +
             (h == 5 ? std::string("") : Pad("7.5", 14)) + "\n";
    }
  }
  f.folder.WriteFile("vesk.hou", hou);
  f.folder.WriteFile("vesk.12m", m12);
  f.SetLanguage(true);
  BuildDiurnalChartData(f.app, f.run);
  EXPECT_EQ(T_(1, 10), CellValue("Ώρα"));
  EXPECT_EQ(T_(1, 12), CellValue("Παραγωγή Α/Γς (kWh)"));
  // Hour h of vesk.hou goes to row h + 1. Month m of vesk.12m has its name in row 25m + 1 and hour
  // h in row 25m + 2 + h, so December's hour 23 is in row 300 + 2 + 23 = 325.
  EXPECT_EQ(T_(2, 10), CellValue(1.0));
  EXPECT_EQ(T_(25, 10), CellValue(24.0));
  EXPECT_EQ(T_(2, 11), CellValue(5.25));
  EXPECT_EQ(T_(2, 12), CellValue(123.5));
  EXPECT_EQ(T_(26, 10), CellValue("Ιανουάριος"));
  // A month's heading row leaves the speed cell empty, unlike the short line for hour 5, which
  // yields a real 0 in row 32.
  EXPECT_TRUE(T_(26, 11).IsEmpty());
  EXPECT_EQ(T_(27, 10), CellValue(0.0));
  EXPECT_EQ(T_(32, 12), CellValue(0.0));  // a line that ends before its field
  EXPECT_EQ(T_(301, 10), CellValue("Δεκέμβριος"));
  EXPECT_EQ(T_(325, 11), CellValue(12.0));
  EXPECT_EQ(f.Sheet("TimeCharts").FindChart("HourChart")->chart.title.text,
            "Μεταβολή της ταχύτητας ανά ώρα");
  EXPECT_TRUE(Exists("vesk.hou"));  // erase option off
}

// A 12months_stat.txt line with the given data test and values in every field.
std::string StatLine(int test) {
  // The month field is 1 on every line, so the expected rows rest on the order of the lines: the
  // second one is February.
  std::string l = "  1" + Pad(std::to_string(test), 10);                       // 1-13
  l += Pad("6.5", 8) + Pad("0.5", 8) + Pad("4.1", 8) + Pad("9.2", 8);          // 14-45
  l += Pad("1000.5", 14) + Pad("100", 14) + Pad("500", 14) + Pad("1500", 14);  // 46-101
  l += "     " + Pad("7.25", 8) + Pad("6.4", 8) + Pad("990", 14);              // 102-136
  return l;
}

TEST_F(ResultFileBuildersTest, MonthlyHistoryReplacesTheNotesOfAnEarlierRun) {
  // These values are exact in single precision and so compare equal to the constants below. 78.5
  // goes into a heading, 1000 x 0.25 gives the 250 in row 83, and 2 and 8.5 reach row 111
  // unchanged.
  f.run.TowerHeight = 78.5f;
  f.run.Settings[201] = 1000;
  f.run.Settings[205] = 0.25f;
  f.run.Settings[263] = 2.0f;
  f.run.Settings[275] = 8.5f;
  std::string text;
  for (int m = 1; m <= 12; ++m) text += StatLine(m == 2 ? 0 : 50) + "\n";
  f.folder.WriteFile("12months_stat.txt", text);
  // A second copy lets the English run start from the same input, whether or not the Greek run
  // leaves its file in place.
  f.folder.WriteFile("12months_stat.txt.keep", text);

  f.SetLanguage(true);
  BuildMonthlyHistory(f.app, f.run);
  Worksheet& t = f.TempData();
  // In Greek this cell has an empty text and a note; in English it has a text and no note. The
  // change of language therefore exposes a note that was not cleared.
  EXPECT_EQ(t.Value(54, 15), CellValue(""));
  ASSERT_TRUE(t.Note(54, 15).has_value());
  EXPECT_EQ(t.Value(67, 14), CellValue("μ.ο. Ταχύτητας στα 78.5μ"));
  EXPECT_EQ(t.Value(81, 13), CellValue("Παραγωγή Α/Γs (kWh) από την ανά μήνα:"));
  EXPECT_EQ(f.Sheet("TimeCharts").FindChart("MonthChart")->chart.title.text,
            "Tαχύτητα ανέμου ανά μήνα");

  // An English run after the Greek one: English notes only, none on O54.
  std::filesystem::copy_file(f.folder / "12months_stat.txt.keep", f.folder / "12months_stat.txt",
                             std::filesystem::copy_options::overwrite_existing);
  f.SetLanguage(false);
  BuildMonthlyHistory(f.app, f.run);
  EXPECT_EQ(t.Value(54, 15), CellValue("Simple average"));
  EXPECT_FALSE(t.Note(54, 15).has_value());
  EXPECT_EQ(t.Note(2, 14), std::optional<std::string>(
                               "Weighted Average value to each month's data completeness, over "
                               "all the years"));
  EXPECT_EQ(t.Note(54, 14), std::optional<std::string>(
                                "Unweighted Average. Does NOT takes into account the missing "
                                "data of each month over the years."));
  EXPECT_EQ(t.Value(67, 14), CellValue("Ave.Wind speed at 78.5m"));
  EXPECT_EQ(f.Sheet("12diurnal").Value(1, 4), CellValue("Diurnal distribution per month"));
  // January's values; February's data test is 0: month names only.
  EXPECT_EQ(t.Value(3, 13), CellValue("Jan"));
  EXPECT_EQ(t.Value(111, 13), CellValue("Jan"));
  EXPECT_EQ(t.Value(3, 14), CellValue(6.5));
  EXPECT_EQ(t.Value(3, 15), CellValue(1000.5));
  // Row 29 takes the third of the four speed fields, row 55 the last two fields of the line, and
  // row 68 the 7.25 just before them.
  EXPECT_EQ(t.Value(29, 14), CellValue(4.1));
  EXPECT_EQ(t.Value(55, 14), CellValue(6.4));
  EXPECT_EQ(t.Value(55, 15), CellValue(990.0));
  EXPECT_EQ(t.Value(68, 14), CellValue(7.25));
  EXPECT_TRUE(t.Value(68, 15).IsEmpty());
  EXPECT_EQ(t.Value(83, 14), CellValue(250.0));
  EXPECT_EQ(t.Value(83, 15), CellValue(0.25));
  EXPECT_EQ(t.Value(111, 14), CellValue(2.0));
  EXPECT_EQ(t.Value(111, 15), CellValue(8.5));
  EXPECT_EQ(t.Value(4, 13), CellValue("Feb"));
  // Each of these is the February row of its block, one below January's, such as 56 after 55. A
  // data test of 0 must leave the cell empty, not zero.
  for (int row : {4, 17, 56, 69, 84, 112}) EXPECT_TRUE(t.Value(row, 14).IsEmpty()) << row;
  // The block that starts in row 68 ends with December in row 79, so the row after it has no month
  // name.
  EXPECT_TRUE(t.Value(80, 13).IsEmpty());
}

TEST_F(ResultFileBuildersTest, MonthlyHistoryWithoutItsFileWritesNothing) {
  EXPECT_THROW(BuildMonthlyHistory(f.app, f.run), HostError);
  // The failure must come before the first heading is written, so cell M1 is still empty.
  EXPECT_TRUE(T_(1, 13).IsEmpty());
}

}  // namespace
}  // namespace velantis
