#pragma once

// The cells of a worksheet part (<sheetData>) written straight from the model into text, in
// pieces of rows that can be made side by side: numbers in their shortest exact form (the same
// in every locale), texts as inline strings, formulas with their cached values, and the row
// heights, hidden rows and the rows' outline. The library writes the rest of the sheet part around an empty
// <sheetData/>, which these pieces replace (SpliceSheetData).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velantis {

class Worksheet;
struct Cell;

// A cell the model does not hold as it is written: the padding of a merged range (written
// blank in the range's format unless the model has the cell) and the text a drop-down shows
// (written over the model's cell, in that cell's format).
struct ExtraCell {
  enum class Kind { MergePadding, Shown };
  int row = 0;
  int col = 0;
  Kind kind = Kind::MergePadding;
  std::int32_t xf = -1;  // the file's format index; -1: none
  std::string text;
};

// Cells as the file read holds them (their whole <c> element, printed as it stands under the
// written part's root: every prefix it uses declared there or on itself), by FileCellKey.
using FileCells = std::unordered_map<std::uint64_t, std::string>;
inline std::uint64_t FileCellKey(int row, int col) { return (std::uint64_t(row) << 16) | unsigned(col); }
// Appends a file's <c> element (as FileCells holds it) with its format index replaced by `xf` (none
// when `xf` is 0 or less), set on the element read back: everything else stays as it is.
void AppendWithCellFormat(std::string& out, std::string_view cell, std::int32_t xf);

struct SheetDataPlan {
  const Worksheet* sheet = nullptr;
  // The file's format index of each style of the sheet's pool that a cell uses (-1: unused).
  std::vector<std::int32_t> xf_of_style;
  // Sorted by row, then column; one per cell.
  std::vector<ExtraCell> extras;
  // The height every written row without its own height is given (the sheet's standard height
  // where the file's default is not it, as spreadsheet programs write it); < 0: none.
  double row_height = -1;
  // The file's own form of the cells not written since the sheet was read: written as the file
  // holds them (rich text, array and shared formulas, errors, their formats) instead of the model's.
  std::shared_ptr<const FileCells> file_cells;
};

// The style indices of the sheet's pool that its stored cells use.
std::vector<bool> StylesInUse(const Worksheet& ws);

// Writes the <sheetData> element of one sheet in pieces of rows; joined in order they are the
// whole element. Pieces may be made on different threads at once (each once).
class SheetDataWriter {
 public:
  explicit SheetDataWriter(SheetDataPlan plan);
  std::size_t PieceCount() const { return blocks_.size(); }
  // Throws HostError naming the cell for a value no spreadsheet holds (a number that is not
  // finite, a text longer than a cell takes).
  std::string Piece(std::size_t index);
  // The block the written cells cover as the <dimension> element gives it ("A1" when there are
  // none); known once every piece is made.
  std::string Dimension() const;

 private:
  struct Block {
    int first_row = 0;
    int last_row = 0;
    std::size_t first_cell = 0, end_cell = 0;  // into cells_
    // What the piece wrote: the rows and columns of its cells (0: none).
    int min_row = 0, max_row = 0, min_col = 0, max_col = 0;
  };
  struct StoredCell {
    int row = 0;
    int col = 0;
    const Cell* cell = nullptr;
  };
  SheetDataPlan plan_;
  std::vector<StoredCell> cells_;  // in row, then column order
  // What a row holds beside its cells: its own height (< 0: none), hidden state and outline.
  struct RowFormat {
    int row = 0;
    double height = -1;
    bool hidden = false;
    std::uint8_t outline_level = 0;
    bool collapsed = false;
  };
  std::vector<RowFormat> rows_;  // by row
  std::vector<Block> blocks_;
};

// The part text before and after its <sheetData> element. Throws HostError when the part has
// no <sheetData> element.
struct SheetPartFrame {
  std::string before;
  std::string after;
};
SheetPartFrame SplitAtSheetData(const std::string& sheet_xml);
// Sets the <dimension> element of the text before the cells (nothing when it has none).
std::string WithDimension(std::string before, const std::string& dimension);

}  // namespace velantis
