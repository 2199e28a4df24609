// The Shear sheet pictures: which pictures are placed where on the grid from ShearPictureRow,
// how the row advances, and which files are deleted under the erase option.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphs/graphsa_graphs.h"
#include "pictures/graph_model.h"
#include "host/model/address.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// Checks where InsertShearPictures places picture files on the Shear sheet and which files it
// deletes. Each test builds a ShearPicturesRun, writes small pictures into its temporary folder,
// makes the call and reads the shapes back as cells through Anchors. Placement starts at
// ShearPictureRow, 100 here, and the expected rows add up the steps from there. These constants
// are the columns in which pictures start.
constexpr int B = 2, I = 9, L = 12, P = 16;

struct ShearPicturesRun {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  // Members are initialised in declaration order, so ui must stay above app, which is built from
  // it.
  Application app{ui};
  RunState run;
  Workbook* wb = nullptr;
  ShearPicturesRun(int anemometers, int vanes) {
    run.TempDir = dir.path().string() + "/";
    wb = &app.AddWorkbook();
    wb->AddWorksheet("Results");
    wb->AddWorksheet("Shear");
    // TI is made active so that a test can tell whether the call switched to Shear.
    wb->AddWorksheet("TI").Activate();
    run.WorkbookRef = wb;
    run.InstrumentCount[kWindSpeed] = anemometers;
    run.InstrumentCount[kWindDirection] = vanes;
    run.SectorCount = 12;
    run.Cursor.ShearPictureRow = 100;
  }
  void Pictures(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      XyGraph g;
      g.picture_folder = dir.path();
      g.export_width = 30;
      g.export_height = 20;
      g.export_file = name;
      g.WritePicture();
    }
  }
  std::map<std::string, CellRef> Anchors() const {
    std::map<std::string, CellRef> out;
    const Worksheet* ws = wb->FindWorksheet("Shear");
    // Half a unit inside the top left corner avoids the border shared with neighbouring cells, so
    // a shape maps to the cell it starts in.
    for (const auto& shape : ws->Shapes()) out[shape->name] = ws->CellAtPoint(shape->left + 0.5, shape->top + 0.5);
    return out;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

std::vector<std::string> Numbered(const std::string& stem, int from, int to) {
  std::vector<std::string> out;
  for (int k = from; k <= to; ++k) out.push_back(NumberedPictureName(stem, k));
  return out;
}

// The row advances by 15, 15, 24 and 18, from 100 through 115, 130 and 154 to 172, which is left
// in PictureRow. The four files not placed depend on a speed SDV or a second vane.
TEST(GraphsaShearPictures, TwoAnemometersOneVaneWithoutSdvOrTemperature) {
  ShearPicturesRun t(2, 1);
  t.run.EraseIntermediateFlag = true;
  t.Pictures({"ws1.png", "ws4.png", "ws2.png", "ws3.png", "TIvsShear1.png", "ti_binvalues.png", "BinPolarWS.png",
              "tube1.png", "bfl1.png", "ti_ratio1.png", "vanes1.png"});
  InsertShearPictures(t.app, t.run, t.run.Cursor);
  const std::map<std::string, CellRef> expected = {
      {"ws1.png", {100, B}},        {"ws4.png", {100, L}}, {"ws2.png", {115, B}}, {"ws3.png", {115, L}},
      {"BinPolarWS.png", {130, L}}, {"tube1.png", {154, B}}, {"bfl1.png", {154, I}}};
  EXPECT_EQ(t.Anchors(), expected);
  EXPECT_EQ(t.run.Cursor.PictureRow, 172);
  EXPECT_EQ(t.wb->ActiveSheet()->name(), "Shear");
  for (const auto& [name, cell] : expected) EXPECT_FALSE(t.Exists(name)) << name;
  // Not placed, so not deleted.
  for (const char* name : {"TIvsShear1.png", "ti_binvalues.png", "ti_ratio1.png", "vanes1.png"})
    EXPECT_TRUE(t.Exists(name)) << name;
}

TEST(GraphsaShearPictures, SdvTemperatureAndThreeAnemometers) {
  ShearPicturesRun t(3, 3);
  t.run.SdvPosition = 3;
  t.run.InstrumentCount[kTemperature] = 1;
  t.Pictures({"ws1.png", "TIvsShear1.png", "TIvsShear2.png", "ws_temp_dir1.png", "ti_binvalues.png", "tube1.png",
              "tube2.png", "bfl2.png", "ti_ratio1.png", "ti_ratio2.png", "vanes1.png", "vanes2.png"});
  InsertShearPictures(t.app, t.run, t.run.Cursor);
  const std::map<std::string, CellRef> expected = {
      {"ws1.png", {100, B}},          {"TIvsShear1.png", {130, B}}, {"TIvsShear2.png", {130, L}},
      {"ws_temp_dir1.png", {145, B}}, {"ti_binvalues.png", {160, B}}, {"tube1.png", {184, B}},
      {"ti_ratio1.png", {184, P}},    {"tube2.png", {202, B}},      {"bfl2.png", {202, I}},
      {"ti_ratio2.png", {202, P}},    {"vanes1.png", {220, B}},     {"vanes2.png", {220, I}}};
  EXPECT_EQ(t.Anchors(), expected);
  // The third of a row of vanes would advance the row; two do not.
  EXPECT_EQ(t.run.Cursor.PictureRow, 220);
  EXPECT_TRUE(t.Exists("ws1.png"));  // the erase option is off
}

// Four vanes give three pictures of each kind. With the direction SDV, each k has its own row,
// 172, 190 and 208, instead of the vanes standing side by side.
TEST(GraphsaShearPictures, VanesWithDirectionSdvHaveARowEach) {
  ShearPicturesRun t(2, 4);
  t.run.ControlAIsDirSdv = true;
  auto names = Numbered("vanes", 1, 3);
  for (const auto& n : Numbered("SigmaDir", 1, 3)) names.push_back(n);
  for (const auto& n : Numbered("polar_DirSdvRatio", 1, 3)) names.push_back(n);
  t.Pictures(names);
  InsertShearPictures(t.app, t.run, t.run.Cursor);
  const auto a = t.Anchors();
  ASSERT_EQ(a.size(), 9u);
  // Rows 3, 4 and 7 (15 + 15 + 24), one row of row 8, then the vane rows.
  const int first = 100 + 15 + 15 + 24 + 18;
  for (int k = 1; k <= 3; ++k) {
    const int row = first + 18 * (k - 1);
    EXPECT_EQ(a.at(NumberedPictureName("vanes", k)), (CellRef{row, B}));
    EXPECT_EQ(a.at(NumberedPictureName("SigmaDir", k)), (CellRef{row, I}));
    EXPECT_EQ(a.at(NumberedPictureName("polar_DirSdvRatio", k)), (CellRef{row, P}));
  }
}

// Odd sectors go to column B and even ones to L, 15 rows per pair. Twelve sectors make six pairs,
// so uh runs from 100 to 175, dh from 190 to 265, and ws1 moves to 280.
TEST(GraphsaShearPictures, DeveloperModeProfilesPerPairOfSectorsBeforeTheShearRow) {
  ShearPicturesRun t(3, 3);
  t.run.DeveloperMode = true;
  t.run.EraseIntermediateFlag = true;
  auto names = Numbered("uh", 1, 12);
  for (const auto& n : Numbered("dh", 1, 12)) names.push_back(n);
  names.push_back("ws1.png");
  t.Pictures(names);
  InsertShearPictures(t.app, t.run, t.run.Cursor);
  const auto a = t.Anchors();
  EXPECT_EQ(a.at("uh1.png"), (CellRef{100, B}));
  EXPECT_EQ(a.at("uh2.png"), (CellRef{100, L}));
  EXPECT_EQ(a.at("uh12.png"), (CellRef{175, L}));
  EXPECT_EQ(a.at("dh1.png"), (CellRef{190, B}));
  EXPECT_EQ(a.at("dh11.png"), (CellRef{265, B}));
  EXPECT_EQ(a.at("ws1.png"), (CellRef{280, B}));
  EXPECT_FALSE(t.Exists("dh7.png"));
}

// The sheet activated by the fixture must still be active afterwards.
TEST(GraphsaShearPictures, OneAnemometerPlacesNothing) {
  ShearPicturesRun t(1, 1);
  t.Pictures({"ws1.png"});
  InsertShearPictures(t.app, t.run, t.run.Cursor);
  EXPECT_TRUE(t.Anchors().empty());
  EXPECT_EQ(t.wb->ActiveSheet()->name(), "TI");
}

}  // namespace
}  // namespace velantis
