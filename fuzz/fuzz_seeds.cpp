// Writes the seed corpora of the fuzz targets, from the same generators and fixtures the tests
// use: fuzz_seeds CORPUS_ROOT SOURCE_ROOT. Each target's seeds go to CORPUS_ROOT/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "correlation/corr_series_file.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "host/xlsx/xlsx_writer.h"
#include "workbook/sample_data.h"
#include "workbook/template.h"

namespace fs = std::filesystem;

namespace {

fs::path root;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(root / target);
  std::ofstream(root / target / name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string FirstLines(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find('\n', at + 1);
  return at == std::string::npos ? text : text.substr(0, at + 1);
}

const char* kVeskIni =
    "4.37,\"16.0\",0,0\r\n"
    "5,1,2,0,3,0,0,0,0,0,0,0,0,0,0,4,5\r\n"
    "\"20200101000000\",\"20201231235000\"\r\n"
    "1,2,1000\r\n"
    "14,\"/data/mast.txt\"\r\n"
    "2,3,1.02,0.3,0,5,1,0,0,2\r\n"
    "1,7,1,0,0,1\r\n"
    "1,8,1,0,0,1\r\n"
    "2,1,1,0\r\n"
    "1,0,0\r\n"
    "2,10,30,\r\n"
    "0,\"\"\r\n"
    "0,\"\"\r\n"
    "Site, \"north\"\r\n"
    "Second title\r\n";

std::string BelvanneIni() {
  std::string ini = "4.37,\"12.0\",0,0\r\n3\r\n";
  for (const char* name : {"ref.txt", "target.txt", "out1.txt", "out2.txt"})
    ini += std::to_string(std::string(name).size()) + ",\"" + name + "\"\r\n";
  for (int k = 0; k <= 40; ++k) ini += std::to_string(k % 7) + "\r\n";
  return ini;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: fuzz_seeds CORPUS_ROOT SOURCE_ROOT\n";
    return 2;
  }
  root = argv[1];
  const fs::path source = argv[2];
  const fs::path scratch = root / ".scratch";
  fs::create_directories(scratch);

  // Data files: the start of the sample mast year in each date form (first byte: date code).
  const std::string mast = FirstLines(velantis::GenerateMastYear(), 60);
  for (char code : {'\0', '\1', '\2', '\3', '\4'}) Write("data_file", "mast" + std::to_string(int(code)), code + mast);
  // The same lines with mixed line ends: CR LF, then CR alone from the middle on (two exports pasted
  // together); and CR CR LF throughout.
  {
    std::string pasted, doubled;
    size_t at = 0;
    for (int i = 0; at < mast.size(); ++i) {
      size_t end = mast.find('\n', at);
      if (end == std::string::npos) end = mast.size();
      const std::string line = mast.substr(at, end - at);
      pasted += line + (i < 30 ? "\r\n" : "\r");
      doubled += line + "\r\r\n";
      at = end + 1;
    }
    Write("data_file", "mast-cr-lf-then-cr", '\0' + pasted);
    Write("data_file", "mast-cr-cr-lf", '\0' + doubled);
  }

  Write("vesk_ini", "vesk.ini", kVeskIni);
  Write("belvanne_ini", "Belvanne.Ini", BelvanneIni());

  // Series files: the text form, and the binary form as the Run writes it.
  Write("series_file", "site.txt", FirstLines(velantis::GenerateSecondSite(), 60));
  Write("series_file", "mast-series.txt", FirstLines(velantis::GenerateMastSeries(), 60));
  velantis::engine::correlation::CorrSeries s;
  velantis::engine::correlation::ReadSeriesBytes(FirstLines(velantis::GenerateSecondSite(), 30), s);
  velantis::engine::correlation::WriteSeriesFile(scratch / "series.bin", s, 600);
  Write("series_file", "series.bin", Read(scratch / "series.bin"));

  // Settings files.
  {
    velantis::SettingsStore store(scratch / "settings.json");
    store.Write("GreekLanguage", int32_t{1});
    store.Write("LastFolder", std::string("/home/user/masts"));
    store.RegWriteValue(velantis::kSettingsRoot, "Software\\Velantis\\Sectors", "Count", int32_t{12});
    Write("settings_store", "settings.json", Read(scratch / "settings.json"));
    Write("settings_store", "empty.json", "{}");
  }

  // Workbooks: the product workbook, and a small one with a merged range, a note and a pane.
  {
    auto wb = velantis::NewProductWorkbook();
    velantis::SaveWorkbookXlsx(*wb, (scratch / "product.xlsx").string());
    Write("xlsx_reader", "product.xlsx", Read(scratch / "product.xlsx"));
    velantis::Workbook small;
    velantis::Worksheet& ws = small.AddWorksheet("Data");
    ws.SetValue(1, 1, std::string("Speed"));
    ws.SetValue(2, 1, 7.25);
    ws.SetValue(3, 2, std::string("text"));
    velantis::SaveWorkbookXlsx(small, (scratch / "small.xlsx").string());
    Write("xlsx_reader", "small.xlsx", Read(scratch / "small.xlsx"));
    // Input cells that hold no number the run can use: texts "inf", "nan", "1e309", a Unicode
    // minus, an error value and a formula without its value.
    velantis::Workbook cells;
    velantis::Worksheet& input = cells.AddWorksheet("Input");
    input.SetValue(9, 21, 10.0);
    input.SetValue(10, 21, std::string("inf"));
    input.SetValue(14, 21, std::string("\u221210;40"));
    input.SetValue(15, 21, std::string("1e309"));
    input.SetValue(18, 21, velantis::CellError::Value);
    input.SetFormula(19, 21, "=U18*2");
    input.SetValue(22, 21, std::string("nan"));
    input.SetValue(25, 21, 7.0);
    velantis::SaveWorkbookXlsx(cells, (scratch / "input-cells.xlsx").string());
    Write("xlsx_reader", "input-cells.xlsx", Read(scratch / "input-cells.xlsx"));
    // The converter's seeds: the logger workbook of the tests (.xls), and the small one (.xlsx).
    Write("logger_converter", "logger.xls", std::string(1, '\0') + Read(source / "tests/data/host_logger_small.xls"));
    Write("logger_converter", "small.xlsx", std::string(1, '\1') + Read(scratch / "small.xlsx"));
  }
  fs::remove_all(scratch);
  return 0;
}
