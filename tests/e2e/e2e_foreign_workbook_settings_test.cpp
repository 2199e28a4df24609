// What another spreadsheet program set in a workbook and the program must keep: the 1904 date
// system (a workbook saved on a Mac) and the protection of its sheets. The sample workbook is run
// as it is and as the other program left it; the results must be the same and the setting kept.

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/model/address.h"
#include "host/model/style.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Days from 1 January 1900's count to 1904's: a 1904 serial is the 1900 one less this.
constexpr double k1904Shift = 1462;

// Replaces one part of a workbook file by `text`.
void PutForeignPart(const fs::path& file, const std::string& part, std::string text) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), 0, &err);
  ASSERT_NE(z, nullptr);
  auto* copy = new std::string(std::move(text));
  zip_source_t* src = zip_source_buffer(z, copy->data(), copy->size(), 0);
  ASSERT_GE(zip_file_add(z, part.c_str(), src, ZIP_FL_OVERWRITE), 0);
  ASSERT_EQ(zip_close(z), 0);
  delete copy;
}

std::string PartText(const fs::path& file, const std::string& part) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!z) return {};
  std::string text = ReadZipEntry(z, part.c_str());
  zip_discard(z);
  return text;
}

// A copy of the sample as a spreadsheet program in the 1904 date system saves it: the flag in the
// workbook part and every date cell (Input!U6 and U7, the only ones of a new sample) counted
// from 1904.
void MakeMacCopy(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  std::string workbook = PartText(to, "xl/workbook.xml");
  const std::size_t at = workbook.find("<workbookPr");
  ASSERT_NE(at, std::string::npos);
  workbook.insert(at + std::string("<workbookPr").size(), " date1904=\"1\"");
  ASSERT_NO_FATAL_FAILURE(PutForeignPart(to, "xl/workbook.xml", workbook));

  const std::string part = testing::SavedXlsx(to).SheetPart("Input");
  const std::string xml = PartText(to, part);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  int dates = 0;
  for (pugi::xml_node row : doc.document_element().child("sheetData").children("row"))
    for (pugi::xml_node c : row.children("c")) {
      const std::string ref = c.attribute("r").value();
      if (ref != "U6" && ref != "U7") continue;
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", c.child("v").text().as_double() - k1904Shift);
      c.child("v").text().set(text);
      ++dates;
    }
  ASSERT_EQ(dates, 2);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  ASSERT_NO_FATAL_FAILURE(PutForeignPart(to, part, out.str()));
}

// Every cell of a sheet that holds something, as text by address, less the texts that differ
// from run to run (the run's duration).
std::map<std::string, std::string> SheetCells(const Worksheet& ws) {
  std::map<std::string, std::string> cells;
  ws.ForEachCell([&](int r, int c, const Cell& cell) {
    const std::string text = cell.value.AsText();
    if (text.find("running for") != std::string::npos) return;
    if (!cell.value.IsEmpty()) cells[CellAddress(r, c)] = text;
  });
  return cells;
}

// The value of a cell of a saved workbook as openpyxl reads it (dates as ISO text), and the
// workbook's date system as openpyxl sees it.
CommandResult ReadWithOpenpyxl(const Sandbox& sandbox, const fs::path& file, const std::string& sheet,
                               const std::string& cell) {
  return RunProgram({"/usr/bin/python3", "-c",
                     "import openpyxl, sys\n"
                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                     "v = wb[sys.argv[2]][sys.argv[3]].value\n"
                     "print(v.isoformat() if hasattr(v, 'isoformat') else v)\n"
                     "print(wb.epoch.year)\n",
                     file.string(), sheet, cell},
                    sandbox.Environment(), sandbox.files(), seconds(600));
}

bool ForeignHasOpenpyxl() { return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0; }

class ForeignSettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = std::make_unique<Sandbox>();
    made_ = sandbox_->Velantis({"new", "pc.xlsx", "--sample"});
    if (made_.exit_code != 0) return;
    fs::copy_file(*sandbox_ / "pc.xlsx", *sandbox_ / "new.xlsx");
    run_ = sandbox_->Velantis({"run", "pc.xlsx", "--batch"}, seconds(600));
  }
  static void TearDownTestSuite() { sandbox_.reset(); }

  static void RequireReference() {
    ASSERT_EQ(made_.exit_code, 0) << made_.Describe();
    ASSERT_EQ(run_.exit_code, 0) << run_.Describe();
  }

  static std::unique_ptr<Sandbox> sandbox_;
  static CommandResult made_;
  static CommandResult run_;
};

std::unique_ptr<Sandbox> ForeignSettings::sandbox_;
CommandResult ForeignSettings::made_;
CommandResult ForeignSettings::run_;

// The sample in the 1904 system runs the same period and gives the same Results; its saved file is
// still in 1904, with the dates the user typed and the dates the run wrote counted in 1904.
TEST_F(ForeignSettings, A1904WorkbookRunsTheSamePeriodAndKeepsItsDateSystem) {
  ASSERT_NO_FATAL_FAILURE(RequireReference());
  ASSERT_NO_FATAL_FAILURE(MakeMacCopy(*sandbox_ / "new.xlsx", *sandbox_ / "mac.xlsx"));
  const CommandResult run = sandbox_->Velantis({"run", "mac.xlsx", "--batch"}, seconds(600));
  ASSERT_EQ(run.exit_code, 0) << run.Describe();

  const testing::SavedXlsx saved(*sandbox_ / "mac.xlsx");
  EXPECT_NE(saved.Part("xl/workbook.xml").find("date1904=\"1\""), std::string::npos) << saved.Part("xl/workbook.xml");
  EXPECT_EQ(saved.CellText("Input", "U6"), std::optional<std::string>("42735"));

  const SavedWorkbook pc(*sandbox_ / "pc.xlsx");
  const SavedWorkbook mac(*sandbox_ / "mac.xlsx");
  // The Results sheet names the period and holds the same figures.
  std::string period;
  for (const auto& [address, text] : SheetCells(mac.sheet("Results")))
    if (text.find("Measurements Period") != std::string::npos) period = text;
  EXPECT_NE(period.find("from 01/01/2021 to 31/12/2021"), std::string::npos) << period;
  EXPECT_EQ(SheetCells(mac.sheet("Results")), SheetCells(pc.sheet("Results")));
  // The dates the run writes on TempData (days, months and years of the period) count from
  // 1904, and everything else there is the same.
  const std::set<int> date_columns = {6, 57, 62, 100};
  const Worksheet& pc_data = pc.sheet("TempData");
  const Worksheet& mac_data = mac.sheet("TempData");
  int dates = 0, others = 0;
  pc_data.ForEachCell([&](int r, int c, const Cell& cell) {
    const CellValue there = mac_data.Value(r, c);
    if (date_columns.count(c) && r > 1 && cell.value.IsNumber()) {
      EXPECT_EQ(there.Number(), cell.value.Number() - k1904Shift) << CellAddress(r, c);
      ++dates;
    } else {
      EXPECT_EQ(there.AsText(), cell.value.AsText()) << CellAddress(r, c);
      ++others;
    }
  });
  EXPECT_GE(dates, 365 + 12 + 1);
  EXPECT_GT(others, 0);

  if (ForeignHasOpenpyxl()) {
    const CommandResult read = ReadWithOpenpyxl(*sandbox_, *sandbox_ / "mac.xlsx", "Input", "U6");
    ASSERT_EQ(read.exit_code, 0) << read.Describe();
    EXPECT_EQ(Lines(read.out), (std::vector<std::string>{"2021-01-01T00:00:00", "1904"})) << read.Describe();
  }

  // A command that only clears keeps the system too.
  const CommandResult clear = sandbox_->Velantis({"clear", "mac.xlsx", "--batch"});
  ASSERT_EQ(clear.exit_code, 0) << clear.Describe();
  EXPECT_NE(testing::SavedXlsx(*sandbox_ / "mac.xlsx").Part("xl/workbook.xml").find("date1904=\"1\""), std::string::npos);
  const std::optional<std::string> pc_end = testing::SavedXlsx(*sandbox_ / "pc.xlsx").CellText("Input", "U7");
  const std::optional<std::string> mac_end = testing::SavedXlsx(*sandbox_ / "mac.xlsx").CellText("Input", "U7");
  ASSERT_TRUE(pc_end && mac_end);
  EXPECT_DOUBLE_EQ(std::stod(*mac_end), std::stod(*pc_end) - k1904Shift);
}

// The correlation of the sample in the 1904 system: the same sheets, with the periods' first and
// last records (and any other date the correlation writes) counted from 1904.
TEST_F(ForeignSettings, A1904WorkbookCorrelatesWithItsDatesCountedFrom1904) {
  ASSERT_NO_FATAL_FAILURE(RequireReference());
  fs::copy_file(*sandbox_ / "new.xlsx", *sandbox_ / "pc-correlated.xlsx");
  ASSERT_NO_FATAL_FAILURE(MakeMacCopy(*sandbox_ / "new.xlsx", *sandbox_ / "mac-correlated.xlsx"));
  for (const char* book : {"pc-correlated.xlsx", "mac-correlated.xlsx"}) {
    const CommandResult r = sandbox_->Velantis({"correlate", book, "--batch"}, seconds(600));
    ASSERT_EQ(r.exit_code, 0) << book << "\n" << r.Describe();
  }
  const SavedWorkbook pc(*sandbox_ / "pc-correlated.xlsx");
  const SavedWorkbook mac(*sandbox_ / "mac-correlated.xlsx");
  ASSERT_TRUE(mac.workbook().date1904);
  const Worksheet& pc_sheet = pc.sheet("Belvanne");
  const Worksheet& mac_sheet = mac.sheet("Belvanne");
  std::set<std::string> dates;
  pc_sheet.ForEachCell([&](int r, int c, const Cell& cell) {
    const CellValue there = mac_sheet.Value(r, c);
    if (cell.value.IsNumber() && IsDateFormat(pc_sheet.Style(r, c).number_format)) {
      EXPECT_EQ(there.Number(), cell.value.Number() - k1904Shift) << CellAddress(r, c);
      dates.insert(CellAddress(r, c));
    } else if (cell.value.AsText().find("running for") == std::string::npos) {
      EXPECT_EQ(there.AsText(), cell.value.AsText()) << CellAddress(r, c);
    }
  });
  for (const char* cell : {"D2", "E2", "D4", "E4"}) EXPECT_EQ(dates.count(cell), 1u) << cell;
}

// Input, Results and TempData protected by another program, with a hashed password, the older
// password hash, and none: the run writes its results, and each sheet keeps its protection.
TEST_F(ForeignSettings, ProtectedSheetsAreWrittenAndStayProtected) {
  ASSERT_NO_FATAL_FAILURE(RequireReference());
  const std::vector<std::pair<std::string, std::string>> protections = {
      {"Input",
       "<sheetProtection algorithmName=\"SHA-512\" hashValue=\"q1w2e3r4t5y6u7i8o9p0a1s2d3f4g5h6j7k8l9z0x1c2v3b4n5m6q7w8e9r0t1y2u3i4o5p6a7s8d9f0g1h2j3==\" "
       "saltValue=\"bm90IGEgcmVhbCBzYWx0IQ==\" spinCount=\"100000\" sheet=\"1\" objects=\"1\" scenarios=\"1\"/>"},
      {"Results", "<sheetProtection password=\"CC3D\" sheet=\"1\" objects=\"1\" scenarios=\"1\"/>"},
      {"TempData", "<sheetProtection sheet=\"1\"/>"}};
  const fs::path book = *sandbox_ / "locked.xlsx";
  fs::copy_file(*sandbox_ / "new.xlsx", book);
  for (const auto& [sheet, element] : protections) {
    const std::string part = testing::SavedXlsx(book).SheetPart(sheet);
    std::string xml = PartText(book, part);
    const std::size_t end = xml.find("</sheetData>");
    const std::size_t empty = xml.find("<sheetData/>");
    ASSERT_TRUE(end != std::string::npos || empty != std::string::npos) << sheet;
    xml.insert(end != std::string::npos ? end + std::string("</sheetData>").size() : empty + std::string("<sheetData/>").size(),
               element);
    ASSERT_NO_FATAL_FAILURE(PutForeignPart(book, part, xml));
  }
  const CommandResult run = sandbox_->Velantis({"run", "locked.xlsx", "--batch"}, seconds(600));
  ASSERT_EQ(run.exit_code, 0) << run.Describe();

  const testing::SavedXlsx saved(book);
  for (const auto& [sheet, element] : protections) {
    SCOPED_TRACE(sheet);
    pugi::xml_document expected;
    ASSERT_TRUE(expected.load_string(element.c_str()));
    const std::string xml = saved.Part(saved.SheetPart(sheet));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    const pugi::xml_node kept = doc.document_element().child("sheetProtection");
    ASSERT_TRUE(kept) << "the saved sheet is not protected";
    std::vector<std::pair<std::string, std::string>> want, got;
    for (pugi::xml_attribute a : expected.document_element().attributes()) want.emplace_back(a.name(), a.value());
    for (pugi::xml_attribute a : kept.attributes()) got.emplace_back(a.name(), a.value());
    EXPECT_EQ(got, want);
  }
  // The run wrote its results into the protected sheets as into the others.
  const SavedWorkbook pc(*sandbox_ / "pc.xlsx");
  const SavedWorkbook locked(book);
  EXPECT_EQ(SheetCells(locked.sheet("Results")), SheetCells(pc.sheet("Results")));
  EXPECT_EQ(SheetCells(locked.sheet("TempData")), SheetCells(pc.sheet("TempData")));
}

}  // namespace
}  // namespace velantis::e2e
