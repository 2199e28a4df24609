// Writing and saving a sheet of 1,000,000 numbers (20,000 rows x 50 columns, the shape of a
// long time-series table). Target: fill and save under 2 s and under 1 GB.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "host/model/workbook.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"

namespace {

constexpr int kRows = 20000;
constexpr int kCols = 50;

void FillSheet(velantis::Worksheet& ws) {
  std::vector<double> row(kCols);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 0; c < kCols; ++c) row[c] = r * 0.001 + c;
    ws.SetNumbers(r, 1, row.data(), 1, kCols);
  }
}

void BM_FillMillionCells(benchmark::State& state) {
  for (auto _ : state) {
    velantis::Workbook wb;
    FillSheet(wb.AddWorksheet("Data"));
    benchmark::DoNotOptimize(wb.SheetCount());
  }
}
BENCHMARK(BM_FillMillionCells)->Unit(benchmark::kMillisecond);

void BM_SaveMillionCells(benchmark::State& state) {
  velantis::Workbook wb;
  FillSheet(wb.AddWorksheet("Data"));
  const auto path = std::filesystem::temp_directory_path() / "velantis_bench_xlsx_save.xlsx";
  for (auto _ : state) velantis::SaveWorkbookXlsx(wb, path.string());
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadMillionCells(benchmark::State& state) {
  velantis::Workbook wb;
  FillSheet(wb.AddWorksheet("Data"));
  const auto path = std::filesystem::temp_directory_path() / "velantis_bench_xlsx_load.xlsx";
  velantis::SaveWorkbookXlsx(wb, path.string());
  for (auto _ : state) benchmark::DoNotOptimize(velantis::LoadWorkbookXlsx(path.string()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2);

// A save that keeps the large sheet as the file holds it (another sheet changed): the kept text
// read as XML and its numbers mapped, the rest copied.
void BM_SaveKeptMillionCells(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "velantis_bench_xlsx_kept.xlsx";
  {
    velantis::Workbook wb;
    FillSheet(wb.AddWorksheet("Data"));
    wb.AddWorksheet("Notes").SetValue(1, 1, "first");
    velantis::SaveWorkbookXlsx(wb, path.string());
  }
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto wb = velantis::LoadWorkbookXlsx(path.string());
    wb->GetWorksheet("Notes").SetValue(1, 1, double(++n));
    state.ResumeTiming();
    velantis::SaveWorkbookXlsx(*wb, path.string());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveKeptMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
