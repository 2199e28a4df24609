// The pictures of the Shear sheet below its tables, on the picture grid from ShearPictureRow:
// columns B and L for rows of two pictures, B, I and P for rows of three.

#include <string>

#include "graphs/graphsa_graphs.h"
#include "graphs/picture_placing.h"
#include "pictures/graph_model.h"
#include "host/model/application.h"
#include "host/model/range.h"
#include "host/model/worksheet.h"
#include "results/output_sheet_cells.h"
#include "results/run_state.h"

namespace velantis {

namespace {

constexpr const char* kShear = "Shear";
constexpr int kShearColumnB = 2;
constexpr int kColumnI = 9;
constexpr int kColumnL = 12;
constexpr int kColumnP = 16;

}  // namespace

void InsertShearPictures(Application& app, const RunInputs& s, OutputCursor& cursor) {
  const int anemometers = s.InstrumentCount[kWindSpeed];
  const int vanes = s.InstrumentCount[kWindDirection];
  if (anemometers < 2) return;
  Worksheet* shear = FindRunSheet(app, s, kShear);
  // Without the sheet (its builder failed and said so) there is nothing to place the pictures on.
  if (shear == nullptr) return;
  shear->Activate();
  const bool sdv = s.SdvPosition > 0;
  auto place = [&](const std::string& file, int col) { PlacePicture(app, s, kShear, file, cursor.PictureRow, col); };
  cursor.PictureRow = cursor.ShearPictureRow;

  // Rows 1 and 2: the vertical profiles of neighbouring direction sectors, developer mode only.
  if (s.DeveloperMode) {
    for (const char* stem : {"uh", "dh"}) {
      if (std::string(stem) == "dh" && anemometers != vanes) continue;
      for (int k = 1; k <= s.SectorCount; k += 2) {
        place(NumberedPictureName(stem, k), kShearColumnB);
        place(NumberedPictureName(stem, k + 1), kColumnL);
        cursor.PictureRow += 15;
      }
    }
  }
  // Rows 3 and 4: shear against speed and direction, and over the day.
  place("ws1.png", kShearColumnB);
  place("ws4.png", kColumnL);
  cursor.PictureRow += 15;
  place("ws2.png", kShearColumnB);
  place("ws3.png", kColumnL);
  cursor.PictureRow += 15;
  // Row 5: turbulence against shear, day and night.
  if (sdv) {
    place("TIvsShear1.png", kShearColumnB);
    place("TIvsShear2.png", kColumnL);
    cursor.PictureRow += 15;
  }
  // Row 6: shear against temperature.
  if (s.InstrumentCount[kTemperature] > 0) {
    place("ws_temp_dir1.png", kShearColumnB);
    place("ws_temp_dir2.png", kColumnL);
    cursor.PictureRow += 15;
  }
  // Row 7: turbulence per height and binned shear per direction.
  if (sdv) place("ti_binvalues.png", kShearColumnB);
  place("BinPolarWS.png", kColumnL);
  cursor.PictureRow += 24;
  // Row 8: per anemometer besides the reference: tower shadow, comparison, turbulence ratio.
  for (int k = 1; k <= anemometers - 1; ++k) {
    place(NumberedPictureName("tube", k), kShearColumnB);
    place(NumberedPictureName("bfl", k), kColumnI);
    if (sdv) place(NumberedPictureName("ti_ratio", k), kColumnP);
    cursor.PictureRow += 18;
  }
  // Row 9: per vane besides the reference.
  if (vanes > 1 && s.ControlAIsDirSdv) {
    for (int k = 1; k <= vanes - 1; ++k) {
      place(NumberedPictureName("vanes", k), kShearColumnB);
      place(NumberedPictureName("SigmaDir", k), kColumnI);
      place(NumberedPictureName("polar_DirSdvRatio", k), kColumnP);
      cursor.PictureRow += 18;
    }
  } else {
    const int columns[3] = {kShearColumnB, kColumnI, kColumnP};
    for (int k = 1; k <= vanes - 1; ++k) {
      const int col = columns[(k - 1) % 3];
      place(NumberedPictureName("vanes", k), col);
      if (col == kColumnP) cursor.PictureRow += 18;
    }
  }
  shear->Activate();
  shear->Cells(1, 1).Select();
}

}  // namespace velantis
