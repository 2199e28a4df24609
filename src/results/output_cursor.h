#pragma once

// Where the Run's output steps place things: the cell of the Results sheet a writer continues
// from, the row of the picture grid being filled, and the first row of the Shear sheet's
// pictures, which the Shear sheet's builder finds below its tables and its picture step reads.

namespace velantis {

struct OutputCursor {
  int ResultsRow = 1;
  int ResultsColumn = 2;
  int PictureRow = 2;
  int ShearPictureRow = 0;
};

}  // namespace velantis
