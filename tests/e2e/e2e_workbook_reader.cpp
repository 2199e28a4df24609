/*
 * Opens a workbook file through Application, and offers helpers that pull a number out of text and
 * test cells for emptiness.
 */
#include "e2e/e2e_workbook_reader.h"

#include <cctype>
#include <cstdlib>

namespace velantis::e2e {

// app_ must be declared before workbook_, whose initialiser already calls through it.
SavedWorkbook::SavedWorkbook(const std::filesystem::path& file)
    : app_(std::make_unique<Application>(ui_)), workbook_(&app_->OpenWorkbook(file.string())) {}

std::optional<double> FirstNumberIn(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) continue;
    // A minus counts only right before the first digit: "T -4.5 C" gives -4.5, but ".5" gives 5.
    const std::size_t start = (i > 0 && text[i - 1] == '-') ? i - 1 : i;
    return std::strtod(text.c_str() + start, nullptr);
  }
  return std::nullopt;
}

// Both corners are inclusive; a reversed range visits no cell and counts as empty.
bool BlockIsEmpty(const Worksheet& ws, int row1, int col1, int row2, int col2) {
  for (int r = row1; r <= row2; ++r) {
    for (int c = col1; c <= col2; ++c) {
      if (!ws.Value(r, c).IsEmpty()) return false;
    }
  }
  return true;
}

bool HoldsNoValues(const Worksheet& ws) {
  const std::optional<RangeRef> used = ws.UsedRange();
  return !used || BlockIsEmpty(ws, used->first.row, used->first.col, used->last.row, used->last.col);
}

}  // namespace velantis::e2e
