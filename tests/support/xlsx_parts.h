#pragma once

// A saved .xlsx read as another spreadsheet program reads it: its zip parts, the sheets' column
// ranges, cells, list validations, drawing anchors and chart parts. Tests of saving check these,
// never the program's own private part.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velantis::testing {

class SavedXlsx {
 public:
  explicit SavedXlsx(const std::filesystem::path& file);

  // The bytes of a part ("xl/workbook.xml"); empty when it is missing.
  std::string Part(const std::string& name) const;
  bool Has(const std::string& name) const { return parts_.count(name) > 0; }
  std::vector<std::string> PartNames(const std::string& prefix) const;
  std::size_t Size() const { return bytes_; }

  // The part of a sheet by its name; empty when there is no such sheet.
  std::string SheetPart(const std::string& sheet) const;
  // The drawing part of a sheet; empty when it has none.
  std::string DrawingOf(const std::string& sheet) const;

  struct ColRange {
    int min = 0, max = 0;
    double width = 0;
    bool hidden = false;
  };
  std::vector<ColRange> Cols(const std::string& sheet) const;

  // A cell's value as text (shared strings resolved); nothing when the cell is not written.
  std::optional<std::string> CellText(const std::string& sheet, const std::string& address) const;

  struct Validation {
    std::string type;      // "list"
    std::string sqref;     // "A12"
    std::string formula1;  // "\"a,b,c\"" or "$A$1:$A$9"
  };
  std::vector<Validation> Validations(const std::string& sheet) const;

  // One drawing object with its two-cell anchor (0-based cells as in the file, offsets in EMU).
  struct Anchor {
    std::string kind;  // "pic" or "graphicFrame"
    std::string name;
    int from_col = 0, from_row = 0, to_col = 0, to_row = 0;
    long long from_col_off = 0, from_row_off = 0, to_col_off = 0, to_row_off = 0;
    std::string chart_part;  // for a graphic frame: its chart part
  };
  std::vector<Anchor> Anchors(const std::string& sheet) const;
  // The chart part of a sheet's chart by its name; empty when there is none.
  std::string ChartXml(const std::string& sheet, const std::string& chart) const;

 private:
  std::map<std::string, std::string> Relations(const std::string& part) const;

  std::map<std::string, std::string> parts_;
  std::vector<std::string> shared_strings_;
  std::size_t bytes_ = 0;
};

}  // namespace velantis::testing
