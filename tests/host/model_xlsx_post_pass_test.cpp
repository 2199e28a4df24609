#include <gtest/gtest.h>
#include <zip.h>

#include <pugixml.hpp>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/model/workbook.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

// A 4 x 3 red PNG.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x3b, 0x96, 0x39, 0x91, 0x00,
    0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x47, 0x0c, 0x38,
    0x39, 0x00, 0xf5, 0x31, 0x0b, 0xf5, 0x35, 0x7b, 0xfb, 0x82, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
    0x44, 0xae, 0x42, 0x60, 0x82};

std::string PngBytes() { return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng); }

// Every part of a saved workbook whose name starts with `prefix`, by name.
std::map<std::string, std::string> Parts(const fs::path& file, const std::string& prefix) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  EXPECT_NE(z, nullptr) << file;
  std::map<std::string, std::string> out;
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    std::string name = zip_get_name(z, zip_uint64_t(i), 0);
    if (name.rfind(prefix, 0) == 0 && name.find("_rels") == std::string::npos) out[name] = ReadZipEntry(z, name.c_str());
  }
  zip_close(z);
  return out;
}

const char* Local(const pugi::xml_node& n) {
  const char* colon = std::strrchr(n.name(), ':');
  return colon ? colon + 1 : n.name();
}

// The names of the drawing objects of one kind ("pic", "graphicFrame") over all drawing parts.
std::multiset<std::string> DrawingNames(const fs::path& file, const char* kind) {
  std::multiset<std::string> names;
  for (const auto& [part, xml] : Parts(file, "xl/drawings/drawing")) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << part;
    for (pugi::xml_node anchor : doc.document_element().children())
      for (pugi::xml_node obj : anchor.children()) {
        if (std::strcmp(Local(obj), kind) != 0) continue;
        for (pugi::xml_node nv : obj.children())
          for (pugi::xml_node p : nv.children())
            if (std::strcmp(Local(p), "cNvPr") == 0) names.insert(p.attribute("name").value());
      }
  }
  return names;
}

void FillData(Worksheet& ws) {
  for (int r = 1; r <= 6; ++r) {
    ws.SetValue(r, 1, r);
    ws.SetValue(r, 2, r * 1.5);
    ws.SetValue(r, 3, 10.0 - r);
  }
}

TEST(XlsxPostPass, PicturesAndChartsCarryTheirOwnNamesInTheFile) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& a = wb.AddWorksheet("Data");
  FillData(a);
  ChartObject& chart = a.AddChart(200, 20, 300, 200, "MonthChart");
  chart.chart.AddSeries("Speed", "=Data!$B$1:$B$6", "=Data!$A$1:$A$6");
  a.AddPictureData("WindRose.png", PngBytes(), 10, 200);
  a.AddPictureData("TI polar Ωμέγα.png", PngBytes(), 10, 300);
  Worksheet& empty_first = wb.AddWorksheet("Plain");
  empty_first.SetValue(1, 1, "x");
  Worksheet& b = wb.AddWorksheet("Graphs");
  b.AddPictureData("Shear 80m.png", PngBytes(), 0, 0);
  fs::path file = dir / "named.xlsx";
  SaveWorkbookXlsx(wb, file.string());

  EXPECT_EQ(DrawingNames(file, "pic"), (std::multiset<std::string>{"WindRose.png", "TI polar Ωμέγα.png", "Shear 80m.png"}));
  EXPECT_EQ(DrawingNames(file, "graphicFrame"), std::multiset<std::string>{"MonthChart"});

  auto loaded = LoadWorkbookXlsx(file.string());
  ASSERT_NE(loaded->FindWorksheet("Graphs"), nullptr);
  EXPECT_NE(loaded->FindWorksheet("Graphs")->FindShape("Shear 80m.png"), nullptr);
  EXPECT_NE(loaded->FindWorksheet("Data")->FindShape("TI polar Ωμέγα.png"), nullptr);
}

}  // namespace
}  // namespace velantis
