/*
 * Checks the address functions as plain text conversions, mostly from tables of cases: parsing and
 * writing ranges, quoting sheet names, turning R1C1 formulas into A1 form and shifting formulas.
 * Rows and columns count from 1, and the row comes first in the references, though A1 text puts
 * the column first.
 */
#include <gtest/gtest.h>

#include "host/model/address.h"

namespace velantis {
namespace {

struct AddressCase {
  const char* text;
  bool valid;
  // First and last cell, each as row, then column: "$B$3" is {3, 2}. Corners given in reverse, as
  // in "C5:A1", are expected in order.
  RangeRef expected;
};

TEST(ModelAddress, ParsesA1AndR1C1Forms) {
  const AddressCase cases[] = {
      {"A1", true, {{1, 1}, {1, 1}}},
      {"$B$3", true, {{3, 2}, {3, 2}}},
      {" c5 ", true, {{5, 3}, {5, 3}}},
      {"A1:C5", true, {{1, 1}, {5, 3}}},
      {"C5:A1", true, {{1, 1}, {5, 3}}},
      {"$A$1:$XFD$1048576", true, {{1, 1}, {kMaxRows, kMaxColumns}}},
      {"A:C", true, {{1, 1}, {kMaxRows, 3}}},
      {"3:5", true, {{3, 1}, {5, kMaxColumns}}},
      {"R2C3", true, {{2, 3}, {2, 3}}},
      {"R2C3:R4C5", true, {{2, 3}, {4, 5}}},
      {"XFE1", false, {}},
      {"A0", false, {}},
      {"A1048577", false, {}},
      {"A", false, {}},
      {"", false, {}},
      {"Sheet1", false, {}},
      {"A1:", false, {}},
  };
  for (const auto& c : cases) {
    auto r = ParseRangeAddress(c.text);
    EXPECT_EQ(r.has_value(), c.valid) << c.text;
    if (r && c.valid) {
      EXPECT_EQ(*r, c.expected) << c.text;
    }
  }
}

TEST(ModelAddress, WritesAddressesAndColumnLetters) {
  EXPECT_EQ(ColumnLetters(1), "A");
  EXPECT_EQ(ColumnLetters(26), "Z");
  EXPECT_EQ(ColumnLetters(27), "AA");
  EXPECT_EQ(ColumnLetters(16384), "XFD");
  EXPECT_EQ(ColumnLetters(0), "");
  EXPECT_EQ(ColumnNumber("xfd"), 16384);
  EXPECT_EQ(CellAddress(3, 2, true), "$B$3");
  EXPECT_EQ(RangeAddress(RangeRef::Block(1, 1, 5, 3)), "A1:C5");
  // A block over all rows is written as whole columns, without row numbers.
  EXPECT_EQ(RangeAddress(RangeRef::Block(1, 1, kMaxRows, 2), true), "$A:$B");
  EXPECT_EQ(RangeAddressR1C1(RangeRef::Block(2, 3, 4, 5)), "R2C3:R4C5");
}

TEST(ModelAddress, SheetReferencesQuoteNamesThatNeedIt) {
  EXPECT_EQ(SheetReferenceText("Input", RangeRef::Block(1, 1, 10, 1)), "Input!$A$1:$A$10");
  EXPECT_EQ(SheetReferenceText("My sheet", RangeRef::Cell(2, 2)), "'My sheet'!$B$2");
  EXPECT_EQ(SheetReferenceText("O'Brien", RangeRef::Cell(1, 1)), "'O''Brien'!$A$1");
  EXPECT_EQ(SheetReferenceText("12pie", RangeRef::Cell(1, 1)), "'12pie'!$A$1");
  auto r = ParseSheetReference("='O''Brien data'!$B$2:$C$9");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sheet, "O'Brien data");
  EXPECT_EQ(r->range, RangeRef::Block(2, 2, 9, 3));
  auto plain = ParseSheetReference("Tables!A1");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->sheet, "Tables");
  EXPECT_FALSE(ParseSheetReference("'unclosed!A1"));
}

TEST(ModelAddress, ConvertsR1C1FormulasForTheirCell) {
  // Offsets in brackets count from the cell in `at`: for row 5, column 2, R[-3]C is row 2 of the
  // same column, B2. Text inside quotes stays as it is.
  const struct {
    const char* r1c1;
    CellRef at;
    const char* a1;
  } cases[] = {
      {"=SUM(R[-3]C:R[-1]C)", {5, 2}, "=SUM(B2:B4)"},
      {"=R2C3*2", {9, 9}, "=C2*2"},
      {"=RC[-1]+1", {4, 3}, "=B4+1"},
      {"=AVERAGE(R1C1:R1C4)", {2, 2}, "=AVERAGE(A1:D1)"},
      {"=\"RC\"&ROUND(RC[1],2)", {1, 1}, "=\"RC\"&ROUND(B1,2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormulaR1C1ToA1(c.r1c1, c.at), c.a1) << c.r1c1;
}

TEST(ModelAddress, ShiftsRelativeReferencesOnly) {
  // The row shift comes before the column shift: 2 and 1 turn A1 into B3, while $B$1 stays.
  EXPECT_EQ(ShiftFormula("SUM(A1:A3)*$B$1", 2, 1), "SUM(B3:B5)*$B$1");
  // LOG10 has the form of a cell address, but the bracket after it makes it a function, so it is
  // not shifted.
  EXPECT_EQ(ShiftFormula("A$1+$A1+LOG10(C2)", 1, 1), "B$1+$A2+LOG10(D3)");
  EXPECT_EQ(ShiftFormula("Input!C5&\"A1\"", 1, 0), "Input!C6&\"A1\"");
  // One row above row 1 there is no cell, so the reference becomes an error text.
  EXPECT_EQ(ShiftFormula("A1", -1, 0), "#REF!");
}

}  // namespace
}  // namespace velantis
