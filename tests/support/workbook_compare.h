#pragma once

// Two saved workbooks compared as another spreadsheet program reads them: every cell of every
// sheet (its type and its value as written in the file, shared strings resolved), every chart
// part and every picture. The documents' properties (creation time) are left aside.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace velantis::testing {

// Texts after which a cell's value is not compared: how long the Run took.
inline const std::vector<std::string> kRunTimeTexts = {"running for "};

// One line per difference ("sheet3.xml B7: "6.39" / "6,39"", "xl/charts/chart2.xml differs"),
// at most `most` of them, then a count of the rest. Two text cells that agree up to one of
// `compared_up_to` are taken as equal.
std::vector<std::string> WorkbookDifferences(const std::filesystem::path& expected, const std::filesystem::path& actual,
                                             const std::vector<std::string>& compared_up_to = kRunTimeTexts,
                                             std::size_t most = 12);

// The number of cells with a value in all sheets of a saved workbook.
std::size_t CellCount(const std::filesystem::path& workbook);

}  // namespace velantis::testing
