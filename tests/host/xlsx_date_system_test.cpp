// Workbooks that count their dates from 1904 (`<workbookPr date1904="1"/>`, as a spreadsheet
// program on a Mac saves): every date cell is read in that system, and a save keeps the system and
// the serials the cells hold.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_date.h"
#include "host/xlsx/xlsx_model_part.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// 1 January 2021 as each system counts it.
constexpr double k2021In1900 = 44197;
constexpr double k2021In1904 = 42735;

// A workbook of our own writer made into one another program saved in the date system `flag`
// names ("1", "true", "0"): the flag set in its workbook part, without our private part.
void MarkDateSystem(const fs::path& file, const std::string& flag) {
  testing::EditZipPart(file, "xl/workbook.xml", [&](std::string& text) {
    const std::size_t at = text.find("<workbookPr");
    ASSERT_NE(at, std::string::npos) << text;
    text.insert(at + std::strlen("<workbookPr"), " date1904=\"" + flag + "\"");
  });
  testing::RemoveZipPart(file, kModelPartName);
}

// A sheet with a date and a plain number, and a chart over them, saved with the serial `u6` in U6.
void SaveDatedBook(const fs::path& file, double u6) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Input");
  ws.SetValue(6, 21, u6);
  ws.GetRange("U6").SetNumberFormat("dd/mm/yyyy hh:mm");
  ws.SetValue(9, 21, 10.0);
  ChartObject& c = ws.AddChart(10, 10, 300, 200, "Days");
  c.chart.AddSeries("Speed", "=Input!$U$9", "=Input!$U$6");
  SaveWorkbookXlsx(wb, file.string());
}

// The date1904 attribute of the saved workbook part ("" when it has none).
std::string SavedDateSystem(const testing::SavedXlsx& saved) {
  const std::string xml = saved.Part("xl/workbook.xml");
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  return doc.document_element().child("workbookPr").attribute("date1904").value();
}

TEST(DateSystem, SerialZeroOf1904IsItsFirstDay) {
  Workbook wb;
  wb.date1904 = true;
  EXPECT_EQ(wb.DateOfSerial(0), DateSerial(1904, 1, 1));
  EXPECT_EQ(wb.SerialOfDate(DateSerial(2021, 1, 1) + TimeSerial(23, 50, 0)), k2021In1904 + TimeSerial(23, 50, 0));
  wb.date1904 = false;
  EXPECT_EQ(wb.DateOfSerial(k2021In1900), DateSerial(2021, 1, 1));
}

// The flag as the file writes it ("1" or "true"): the dates read in 1904, shown as the cell's
// format shows them; a save keeps the flag, the stored serial and the chart's system; read again
// the workbook is still in 1904.
TEST(DateSystem, A1904WorkbookIsReadInItsSystemAndSavedKeepingIt) {
  for (const std::string flag : {"1", "true"}) {
    SCOPED_TRACE("date1904=\"" + flag + "\"");
    TempFolder folder;
    const fs::path file = folder / "mac.xlsx";
    SaveDatedBook(file, k2021In1904);
    MarkDateSystem(file, flag);

    std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
    ASSERT_TRUE(wb->date1904);
    Worksheet& ws = wb->GetWorksheet("Input");
    EXPECT_EQ(ws.Value(6, 21).Number(), k2021In1904);
    EXPECT_EQ(wb->DateOfSerial(ws.Value(6, 21).Number()), DateSerial(2021, 1, 1));
    EXPECT_EQ(ShownText(ws.ShownValue(6, 21), ws.Style(6, 21).number_format), "01/01/2021 00:00");
    // A plain number is no date: shown as it is.
    EXPECT_EQ(ws.ShownValue(9, 21).Number(), 10.0);

    ws.SetValue(1, 1, "changed");
    SaveWorkbookXlsx(*wb, file.string());
    const testing::SavedXlsx saved(file);
    EXPECT_EQ(SavedDateSystem(saved), "1");
    EXPECT_EQ(saved.CellText("Input", "U6"), std::optional<std::string>("42735"));
    EXPECT_NE(saved.ChartXml("Input", "Days").find("<c:date1904 val=\"1\""), std::string::npos)
        << saved.ChartXml("Input", "Days");
    EXPECT_TRUE(LoadWorkbookXlsx(file.string())->date1904);
  }
}

// A workbook in the 1900 system, and one whose flag says "0", stay in 1900 and save no flag.
TEST(DateSystem, A1900WorkbookStaysIn1900) {
  for (const char* flag : {"", "0"}) {
    SCOPED_TRACE(std::string("date1904=\"") + flag + "\"");
    TempFolder folder;
    const fs::path file = folder / "pc.xlsx";
    SaveDatedBook(file, k2021In1900);
    if (*flag) MarkDateSystem(file, flag);
    std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(file.string());
    EXPECT_FALSE(wb->date1904);
    const Worksheet& ws = wb->GetWorksheet("Input");
    EXPECT_EQ(ShownText(ws.ShownValue(6, 21), ws.Style(6, 21).number_format), "01/01/2021 00:00");
    SaveWorkbookXlsx(*wb, file.string());
    const testing::SavedXlsx saved(file);
    EXPECT_NE(SavedDateSystem(saved), "1");
    EXPECT_EQ(saved.ChartXml("Input", "Days").find("date1904"), std::string::npos);
    EXPECT_EQ(saved.CellText("Input", "U6"), std::optional<std::string>("44197"));
  }
}

}  // namespace
}  // namespace velantis
