// Where the template's charts stand: none covers another, nor the tables the run fills beside
// them (their largest form: 64 direction sectors, the whole Advanced Options block).

#include <gtest/gtest.h>

#include <string>

#include "host/model/chart.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/template.h"

namespace velantis {
namespace {

struct Box {
  double left, top, right, bottom;
};

bool Intersect(const Box& a, const Box& b) {
  constexpr double kTolerance = 0.01;
  return a.left < b.right - kTolerance && b.left < a.right - kTolerance && a.top < b.bottom - kTolerance &&
         b.top < a.bottom - kTolerance;
}

Box Of(const ChartObject& c) { return {c.left, c.top, c.left + c.width, c.top + c.height}; }

Box Cells(const Worksheet& ws, int row1, int col1, int row2, int col2) {
  return {ws.ColumnLeft(col1), ws.RowTop(row1), ws.ColumnLeft(col2 + 1), ws.RowTop(row2 + 1)};
}

TEST(TemplateLayout, NoChartCoversAnotherChart) {
  auto wb = NewProductWorkbook();
  for (const Sheet* sheet : wb->Sheets()) {
    if (sheet->kind() != SheetKind::Worksheet) continue;
    const auto& ws = static_cast<const Worksheet&>(*sheet);
    const auto& charts = ws.Charts();
    for (std::size_t i = 0; i < charts.size(); ++i)
      for (std::size_t j = i + 1; j < charts.size(); ++j)
        EXPECT_FALSE(Intersect(Of(*charts[i]), Of(*charts[j])))
            << ws.name() << ": \"" << charts[i]->name << "\" covers \"" << charts[j]->name << "\"";
  }
}

// The Results sheet prints at the width of its summary (columns A to F): its charts stand under
// one another within that width, not beside one another far to the right of it.
TEST(TemplateLayout, ResultsChartsKeepWithinTheSummarysWidth) {
  auto wb = NewProductWorkbook();
  const Worksheet& ws = wb->GetWorksheet("Results");
  const double summary_right = ws.ColumnLeft(7);
  for (const char* name : {"Chart 3", "Chart 4", "Chart 5"}) {
    const ChartObject* chart = ws.FindChart(name);
    ASSERT_NE(chart, nullptr) << name;
    EXPECT_LE(chart->left + chart->width, summary_right) << name;
    EXPECT_GE(chart->top, ws.RowTop(34)) << name << " stands below the summary";
  }
}

TEST(TemplateLayout, ChartsStandClearOfTheTablesTheRunFills) {
  auto wb = NewProductWorkbook();
  const struct {
    const char* sheet;
    const char* chart;
    int row1, col1, row2, col2;  // the table
    const char* table;
  } cases[] = {
      {"Weibull", "Chart 1", 19, 1, 83, 7, "the per-direction table (header row 19, 64 sectors)"},
      {"Weibull", "Chart 3", 19, 1, 83, 7, "the per-direction table (header row 19, 64 sectors)"},
      {"Results", "Chart 3", 1, 2, 33, 6, "the summary block"},
      {"Results", "Chart 4", 1, 2, 33, 6, "the summary block"},
      {"Results", "Chart 5", 1, 2, 33, 6, "the summary block"},
      {"Input", "Chart 1", 1, 54, 66, 54, "the Advanced Options labels"},
      {"Input", "Chart 1", 1, 49, 148, 49, "the power-curve list"},
      {"Input", "Chart 1", 2, 51, 17, 52, "the air-density inputs"},
      {"Belvanne", "Chart 1", 53, 3, 118, 12, "the per-direction table (64 sectors)"},
      {"Belvanne", "Chart 2", 53, 3, 118, 12, "the per-direction table (64 sectors)"},
  };
  for (const auto& c : cases) {
    const Worksheet& ws = wb->GetWorksheet(c.sheet);
    const ChartObject* chart = ws.FindChart(c.chart);
    ASSERT_NE(chart, nullptr) << c.sheet << "!" << c.chart;
    EXPECT_FALSE(Intersect(Of(*chart), Cells(ws, c.row1, c.col1, c.row2, c.col2)))
        << c.sheet << "!" << c.chart << " covers " << c.table;
  }
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// The result cells that the run fills with single-precision values show the decimals they
// carry, and shares show as percent.
TEST(TemplateLayout, ResultCellsCarryTheirNumberFormats) {
  auto wb = NewProductWorkbook();
  const struct {
    const char* sheet;
    int row, col;
    const char* format;
  } cases[] = {
      {"Results", 30, 4, "0.0%"},  {"Results", 33, 4, "0.0%"},  {"12pie", 78, 3, "0.0%"},
      {"12pie", 89, 9, "0.0%"},    {"Belvanne", 10, 5, "0.00"}, {"Belvanne", 49, 7, "0.000"},
      {"Belvanne", 10, 11, "0.0"}, {"Belvanne", 55, 9, "0.000"}, {"Belvanne", 118, 10, "0.00"},
      {"Belvanne", 55, 4, "0.00"}, {"Belvanne", 2, 6, "0.00"},  {"Belvanne", 4, 6, "0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wb->GetWorksheet(c.sheet).Style(c.row, c.col).number_format, c.format)
        << c.sheet << " row " << c.row << " column " << c.col;
}

}  // namespace
}  // namespace velantis
