// The cells, row sizes and pictures of a saved workbook, written by our own cell writer in pieces
// of rows and compressed side by side.

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>

#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/png_pixels.h"

namespace velantis {
namespace {

// A file that cannot be opened gives an empty text, which a caller sees as a failed search.
std::string Part(const std::filesystem::path& file, const std::string& name) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!z) return {};
  std::string text = ReadZipEntry(z, name.c_str());
  // Closes the archive without writing anything; the text is already held in a string of its own.
  zip_discard(z);
  return text;
}

// Each text as a cell and as a note.
TEST(XlsxSheetData, NumbersAndTextsReadBackExactly) {
  // Values that expose a writer with too few digits or too small a range: 0.1 + 0.2 needs 17
  // digits (0.30000000000000004), 5e-324 is the smallest double above zero, and
  // 1.7976931348623157e308 is the largest.
  const double numbers[] = {0.1 + 0.2, 1.0 / 3.0,  -2.5, 5e-324, 1.7976931348623157e308, 123456789012345678.0,
                            1e21,      -0.000123, 0.0,  41275.5, 2.2250738585072014e-308};
  // An XML parser turns a bare carriage return into a line feed, so that one has to be written
  // escaped. The last text begins like a formula and must still come back as text.
  const std::string texts[] = {"a & <b> \"q\" 'x'", "  leading and trailing  ", "two\nlines", "carriage\rreturn",
                               "tab\there", "Ταχύτητα ανέμου", "]]> <![CDATA[", "=not a formula"};
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Values");
  int row = 1;
  for (double v : numbers) ws.SetValue(row++, 1, v);
  row = 1;
  for (const std::string& t : texts) {
    // The row moves on in the second call, so a text's note and cell share one row.
    ws.SetNote(row, 3, t);
    ws.SetValue(row++, 2, t);
  }
  SaveWorkbookXlsx(wb, (dir / "v.xlsx").string());
  auto loaded = LoadWorkbookXlsx((dir / "v.xlsx").string());
  const Worksheet& back = loaded->GetWorksheet("Values");
  row = 1;
  for (double v : numbers) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(back.Value(row, 1).IsNumber());
    EXPECT_EQ(back.Value(row, 1).Number(), v);  // the same double, not one near it
    ++row;
  }
  row = 1;
  for (const std::string& t : texts) {
    EXPECT_EQ(back.Value(row, 2).AsText(), t);
    // The row advances here, after the cell of the same row has been compared.
    const auto note = back.Notes().find(CellRef{row++, 3});
    EXPECT_EQ(note == back.Notes().end() ? "(none)" : note->second, t);
  }
}

// A table longer than one piece of rows, with rows that only have a size between its rows,
// a merged range across the border of two pieces and a formula.
TEST(XlsxSheetData, LongTableKeepsEveryRowAndRowSize) {
  constexpr int kRows = 10000;
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Long");
  std::vector<double> row(3);
  for (int r = 1; r <= kRows; ++r) {
    // Row 5000 gets no cells, so its height is all the file has to say about it.
    if (r == 5000) continue;
    row = {double(r), r * 0.25, -r / 7.0};
    ws.SetNumbers(r, 1, row.data(), 1, 3);
  }
  ws.SetRowHeight(5000, 30);
  // This row lies beyond the last cell, so row sizes must go on being written after the cells end.
  ws.SetRowHeight(kRows + 20, 18);
  ws.SetRowHidden(4097, true);
  ws.GetRange("E4096:F4097").Merge();
  // The format covers the whole range, including F4097, which holds no value and lies in the
  // second piece.
  ws.GetRange("E4096:F4097").SetBold();
  ws.SetFormula(kRows + 1, 1, "=SUM(A1:A10000)", 1.0);
  SaveWorkbookXlsx(wb, (dir / "long.xlsx").string());

  const std::string sheet = Part(dir / "long.xlsx", "xl/worksheets/sheet1.xml");
  // Column F comes from the formatted cells of the merged range and row 10001 from the formula;
  // row 10020, which has just a height, does not widen the range.
  EXPECT_NE(sheet.find("<dimension ref=\"A1:F10001\"/>"), std::string::npos);

  auto loaded = LoadWorkbookXlsx((dir / "long.xlsx").string());
  const Worksheet& back = loaded->GetWorksheet("Long");
  // Mismatches are counted so that a broken writer gives one failure, not thousands.
  int wrong = 0;
  for (int r = 1; r <= kRows; ++r) {
    if (r == 5000) continue;
    if (back.Value(r, 1).Number() != r || back.Value(r, 2).Number() != r * 0.25 || back.Value(r, 3).Number() != -r / 7.0)
      ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(back.Value(5000, 1).IsEmpty());
  EXPECT_DOUBLE_EQ(back.RowHeight(5000), 30);
  EXPECT_DOUBLE_EQ(back.RowHeight(kRows + 20), 18);
  EXPECT_TRUE(back.RowHidden(4097));
  // The neighbour on the other side of the border between pieces must not pick up the hidden
  // state.
  EXPECT_FALSE(back.RowHidden(4096));
  ASSERT_EQ(back.MergedRanges().size(), 1u);
  EXPECT_EQ(RangeAddress(back.MergedRanges()[0]), "E4096:F4097");
  EXPECT_TRUE(back.Style(4097, 6).font.bold);  // the padding of the merged range has its format
  EXPECT_EQ(back.Formula(kRows + 1, 1), "=SUM(A1:A10000)");
}

TEST(XlsxSheetData, ACellNoFileHoldsStopsTheSaveWithItsName) {
  testing::TempFolder dir;
  const auto file = dir / "kept.xlsx";
  Workbook first;
  first.AddWorksheet("Long").SetValue(1, 1, "old");
  SaveWorkbookXlsx(first, file.string());
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Long");
  // Enough rows to put the bad cells beyond the first piece, where the row named must still be the
  // sheet's own.
  for (int r = 1; r <= 9000; ++r) ws.SetValue(r, 2, r);
  ws.SetValue(7000, 2, std::numeric_limits<double>::quiet_NaN());
  // A second bad cell further down: the message has to name the earlier one, B7000.
  ws.SetValue(8000, 3, std::numeric_limits<double>::infinity());
  try {
    SaveWorkbookXlsx(wb, file.string());
    FAIL() << "saved a NaN";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("Long!B7000"), std::string::npos) << e.what();
  }
  // The failed save went to a file that already existed, and its old content must still be there.
  EXPECT_EQ(LoadWorkbookXlsx(file.string())->GetWorksheet("Long").Value(1, 1).AsText(), "old");
}

// A picture is compressed already: it is stored as it is, once for equal pictures.
TEST(XlsxSheetData, PicturesAreStoredAsTheyAre) {
  testing::TempFolder dir;
  const std::string png = testing::SmallPngBytes();
  Workbook wb;
  // The same bytes under two names on two sheets, so sharing has to go by content.
  wb.AddWorksheet("One").AddPictureData("Red.png", png, 10, 10);
  wb.AddWorksheet("Two").AddPictureData("Red again.png", png, 40, 40);
  SaveWorkbookXlsx(wb, (dir / "p.xlsx").string());

  int err = 0;
  zip_t* z = zip_open((dir / "p.xlsx").c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  int pictures = 0;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, zip_uint64_t(i), 0, &st), 0);
    // Looks at the picture entries alone.
    if (std::string(st.name).rfind("xl/media/", 0) != 0) continue;
    ++pictures;
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
    EXPECT_EQ(ReadZipEntry(z, st.name), png) << st.name;
  }
  zip_discard(z);
  EXPECT_EQ(pictures, 1);
  auto loaded = LoadWorkbookXlsx((dir / "p.xlsx").string());
  // Stops here if the shape is missing, since the lines below dereference it; shapes count from 1.
  ASSERT_EQ(loaded->GetWorksheet("Two").ShapeCount(), 1);
  EXPECT_EQ(loaded->GetWorksheet("Two").ShapeAt(1)->image_data, png);
  // The stored bytes are shared, but each shape keeps its own name.
  EXPECT_EQ(loaded->GetWorksheet("Two").ShapeAt(1)->name, "Red again.png");
}

}  // namespace
}  // namespace velantis
