// Saving a sheet the command writes into whose file cells use another namespace than the
// spreadsheet's, beside many namespace declarations on the sheet's root that the cells do not use
// (as a tool that declares every namespace it knows writes them). The cost should follow the
// cells, not cells x declarations: 1,000 declarations cost about what one does.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "host/xlsx/xlsx_zip_package.h"

namespace {

// A book whose sheet holds `cells` cells with an attribute of another namespace (one per row) and
// whose root declares `declarations` namespaces, the foreign one last.
std::string MakeBook(int cells, int declarations) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("velantis_bench_namespaces_" + std::to_string(cells) + "_" + std::to_string(declarations) + ".xlsx");
  {
    velantis::Workbook wb;
    velantis::Worksheet& ws = wb.AddWorksheet("Inputs");
    for (int r = 1; r <= cells; ++r) ws.SetValue(r, 1, double(r));
    velantis::SaveWorkbookXlsx(wb, path.string());
  }
  velantis::ZipPackage package = velantis::ZipPackage::Read(path.string());
  const std::string part = "xl/worksheets/sheet1.xml";
  std::string xml = *package.Find(part);
  std::string declared;
  for (int k = 1; k < declarations; ++k) declared += " xmlns:n" + std::to_string(k) + "=\"urn:example:n" + std::to_string(k) + "\"";
  declared += " xmlns:x=\"urn:example:x\"";
  xml.insert(xml.find("<worksheet") + 10, declared);
  std::string rewritten;
  for (std::size_t at = 0;;) {
    const std::size_t cell = xml.find("<c r=\"A", at);
    if (cell == std::string::npos) {
      rewritten.append(xml, at, std::string::npos);
      break;
    }
    rewritten.append(xml, at, cell + 2 - at);
    rewritten += " x:foo=\"1\"";
    at = cell + 2;
  }
  package.Put(part, std::move(rewritten));
  package.Write(path.string(), 1);
  return path.string();
}

void BM_SaveKeptCellsOfAnotherNamespace(benchmark::State& state) {
  const std::string path = MakeBook(int(state.range(0)), int(state.range(1)));
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<velantis::Workbook> wb = velantis::LoadWorkbookXlsx(path);
    wb->GetWorksheet("Inputs").SetValue(1, 3, double(++n));  // the command writes into the sheet
    state.ResumeTiming();
    velantis::SaveWorkbookXlsx(*wb, path);
  }
  std::filesystem::remove(path);
}
// cells, declarations on the sheet's root
BENCHMARK(BM_SaveKeptCellsOfAnotherNamespace)
    ->Args({1000, 1})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
