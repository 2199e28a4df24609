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
