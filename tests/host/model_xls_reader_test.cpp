#include "test_paths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/model/host_error.h"
#include "host/xlsx/xls_reader.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

std::string DataFile(const char* name) { return std::string(VELANTIS_SOURCE_DIR) + "/tests/data/" + name; }

TEST(ModelXls, ReadsSheetsValuesAndDates) {
  XlsWorkbook wb = ReadXlsWorkbook(DataFile("host_logger_small.xls"));
  ASSERT_EQ(wb.sheets.size(), 2u);
  const XlsSheet* logger = wb.Find("LOGGER");
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(logger->Value(0, 1), CellValue("Speed 40m"));
  EXPECT_DOUBLE_EQ(logger->Value(1, 1).Number(), 6.25);
  EXPECT_EQ(logger->Value(2, 2), CellValue("n/a"));
  EXPECT_NEAR(logger->Value(1, 0).Number(), 41275.0 + 10.0 / 1440, 1e-6);  // 01/01/2013 00:10
  EXPECT_TRUE(logger->dates.count({1, 0}));
  EXPECT_FALSE(logger->dates.count({1, 1}));
  EXPECT_TRUE(logger->Value(50, 50).IsEmpty());
  ASSERT_NE(wb.Find("Άλλο"), nullptr);
  EXPECT_EQ(wb.Find("Άλλο")->Value(0, 0), CellValue("Σημείωση"));
}

// The same workbook saved in the 1904 date system (its DATEMODE record set, as a Mac saves it):
// the cell's serial counts days from 1 January 1904, and the date read is that calendar day.
TEST(ModelXls, DatesOfA1904WorkbookAreItsCalendarDays) {
  std::ifstream in(DataFile("host_logger_small.xls"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string date_mode_1900("\x22\x00\x02\x00\x00\x00", 6);
  const std::size_t at = bytes.find(date_mode_1900);
  ASSERT_NE(at, std::string::npos) << "no DATEMODE record";
  bytes[at + 4] = 1;
  testing::TempFolder dir;
  const XlsWorkbook wb = ReadXlsWorkbook(dir.WriteFile("logger-1904.xls", bytes).string());
  const XlsSheet* logger = wb.Find("LOGGER");
  ASSERT_NE(logger, nullptr);
  // Serial 41275 of 1904 is 2 January 2017, 42737 days from 30 December 1899.
  EXPECT_NEAR(logger->Value(1, 0).Number(), 42737.0 + 10.0 / 1440, 1e-6);
  EXPECT_TRUE(logger->dates.count({1, 0}));
  EXPECT_DOUBLE_EQ(logger->Value(1, 1).Number(), 6.25);
}

TEST(ModelXls, ForeignOrMissingFilesGiveAClearMessage) {
  testing::TempFolder dir;
  auto text = dir.WriteFile("notes.xls", "plain text, not a workbook");
  for (const std::string& path : {text.string(), (dir / "missing.xls").string()}) {
    try {
      ReadXlsWorkbook(path);
      ADD_FAILURE() << path << " was read";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

// A damaged .xls that makes the .xls library overrun a stack buffer (seen under the address
// sanitizer, where the library's fault ends the process): the reading process may die, this one
// carries on with a message naming the file.
TEST(ModelXls, AFileThatBringsTheLibraryDownIsAMessageNamingIt) {
  testing::TempFolder dir;
  std::ifstream in(std::string(VELANTIS_SOURCE_DIR) + "/fuzz/library-faults/freexl-iconv-stack-underflow.xls-input",
                   std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1u);
  const auto file = dir.WriteFile("logger.xls", bytes.substr(1));  // the fuzz input's first byte picks the form
  try {
    const XlsWorkbook wb = ReadXlsWorkbook(file.string());
    SUCCEED() << "read " << wb.sheets.size() << " sheets";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velantis
