// A Run over two years of data: the sample's year and the same records a year later. The daily
// history chart of the saved file (what a spreadsheet program reads: the chart part's series
// ranges) plots every day of both years, not only the first 366.

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/text/vb_date.h"
#include "workbook/new_workbook.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

// The sample file with every record repeated one year later (dd/mm/yyyy dates; the sample year
// and the next are no leap years).
void AppendTheNextYear(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
  const std::regex date(R"(^(\d\d/\d\d/)(\d{4}))");
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_search(line, m, date)) continue;  // the header line
    out << m[1].str() << std::stoi(m[2].str()) + 1 << m.suffix().str() << "\n";
  }
}

// The texts of the chart parts of a saved workbook.
std::vector<std::string> ChartParts(const fs::path& book) {
  std::vector<std::string> parts;
  int err = 0;
  zip_t* z = zip_open(book.c_str(), ZIP_RDONLY, &err);
  if (z == nullptr) return parts;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const std::string name = zip_get_name(z, zip_uint64_t(i), 0);
    if (name.rfind("xl/charts/chart", 0) != 0) continue;
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    std::string text(std::size_t(st.size), '\0');
    if (f != nullptr) {
      zip_fread(f, text.data(), st.size);
      zip_fclose(f);
    }
    parts.push_back(text);
  }
  zip_close(z);
  return parts;
}

TEST(MultiYearRun, DayChartPlotsEveryDayOfTwoYears) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  AppendTheNextYear(sandbox / kSampleMastFile);
  double first = 0, last = 0;
  {
    SavedWorkbook wb(sandbox / "book.xlsx");
    Worksheet& input = wb.sheet("Input");
    first = input.Value(6, 21).AsNumber().value_or(0);
    last = DateSerial(Year(first) + 1, 12, 31) + TimeSerial(23, 50, 0);
    input.SetValue(7, 21, last);
    wb.workbook().Save();
  }
  const CommandResult run = sandbox.Velantis({"run", "book.xlsx", "--batch"}, std::chrono::seconds(600));
  ASSERT_EQ(run.exit_code, 0) << run.Describe();

  // Two years of days: rows 2 to 2 + 729 of TempData.
  const int days = int(std::floor(last) - std::floor(first)) + 1;
  ASSERT_EQ(days, 730);
  const int last_row = days + 1;
  SavedWorkbook saved(sandbox / "book.xlsx");
  EXPECT_DOUBLE_EQ(saved.sheet("TempData").Value(last_row, 6).AsNumber().value_or(0), std::floor(last));

  // The day chart's mean, minimum and maximum (columns G, H, I) and their dates (F) end at the
  // last day's row in the chart part.
  const std::regex range(R"(TempData'?!\$([FGHI])\$2:\$[FGHI]\$(\d+))");
  std::set<std::string> columns;
  for (const std::string& part : ChartParts(sandbox / "book.xlsx")) {
    for (auto it = std::sregex_iterator(part.begin(), part.end(), range); it != std::sregex_iterator(); ++it) {
      columns.insert((*it)[1].str());
      EXPECT_EQ(std::stoi((*it)[2].str()), last_row) << (*it)[0].str();
    }
  }
  EXPECT_EQ(columns, (std::set<std::string>{"F", "G", "H", "I"}));
}

}  // namespace
}  // namespace velantis::e2e
