// Reading, writing and clearing cells of a sheet: a million cells in a block (the shape of the
// result tables), and a few cells far out (the last column, the last row).

#include <benchmark/benchmark.h>

#include <vector>

#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"

namespace {

// Times cell access on a sheet in four ways: writing a million cells one by one, reading them
// back, clearing them, and clearing a sheet whose two cells sit in opposite corners. The block is
// 20,000 rows by 50 columns, and Fill writes it a row at a time where the filling itself is not
// the thing measured.
constexpr int kRows = 20000;
constexpr int kCols = 50;

void Fill(velantis::Worksheet& ws) {
  std::vector<double> row(kCols);
  for (int r = 1; r <= kRows; ++r) {
    // The buffer counts from 0 and the sheet from 1, so row[0] lands in column 1; the last cell
    // gets 20 + 49 = 69.
    for (int c = 0; c < kCols; ++c) row[c] = r * 0.001 + c;
    ws.SetNumbers(r, 1, row.data(), 1, kCols);
  }
}

void BM_SetValueMillionCells(benchmark::State& state) {
  for (auto _ : state) {
    // A new workbook for each pass means its creation and destruction are timed along with the
    // writes.
    velantis::Workbook wb;
    velantis::Worksheet& ws = wb.AddWorksheet("Data");
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) ws.SetValue(r, c, r * 0.001 + c);
    benchmark::DoNotOptimize(ws.Value(kRows, kCols));
  }
}
BENCHMARK(BM_SetValueMillionCells)->Unit(benchmark::kMillisecond);

void BM_ReadMillionCells(benchmark::State& state) {
  velantis::Workbook wb;
  velantis::Worksheet& ws = wb.AddWorksheet("Data");
  Fill(ws);
  for (auto _ : state) {
    double sum = 0;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) sum += ws.Value(r, c).Number();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadMillionCells)->Unit(benchmark::kMillisecond);

void BM_ClearMillionCells(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    velantis::Workbook wb;
    velantis::Worksheet& ws = wb.AddWorksheet("Data");
    // Clearing empties the sheet, so each pass needs a refill, done while the clock is stopped.
    Fill(ws);
    state.ResumeTiming();
    ws.AllCells().Clear();
  }
}
BENCHMARK(BM_ClearMillionCells)->Unit(benchmark::kMillisecond);

void BM_ClearSheetWithTheLastCell(benchmark::State& state) {
  for (auto _ : state) {
    velantis::Workbook wb;
    velantis::Worksheet& ws = wb.AddWorksheet("TempData");
    ws.SetValue(1, 1, 1.0);
    // Two stored cells now span the whole sheet, so a clear that walked the span instead of the
    // stored cells would show up as a very long time.
    ws.SetValue(velantis::kMaxRows, velantis::kMaxColumns, 2.0);
    ws.AllCells().ClearContents();
    benchmark::DoNotOptimize(ws.UsedRange());
  }
}
BENCHMARK(BM_ClearSheetWithTheLastCell)->Unit(benchmark::kMillisecond);

}  // namespace
