/*
 * Moves drop-down lists between the model and a worksheet's dataValidation elements, in both
 * directions. On the way out DropDownListOf describes a drop-down shape as literal items or as a
 * range, and AddRangeListValidations writes elements for those with a range. On the way in
 * ReadListValidations collects the list validations of a sheet, has ListValidationOfFormula split
 * each formula, and appends the results to the sheet's file_list_validations.
 */
#include "host/xlsx/xlsx_drop_down.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "host/text/text_tools.h"
#include "host/xlsx/xlsx_package_names.h"

namespace velantis {

// Gives nothing for a shape of another kind, one without a choice cell, one without entries, or
// one whose entries need a range that cannot be parsed.
std::optional<DropDownList> DropDownListOf(const Workbook& wb, const Worksheet& ws, const Shape& s) {
  if (s.kind != ShapeKind::DropDown) return std::nullopt;
  auto at = DropDownChoiceCell(ws, s);
  if (!at) return std::nullopt;
  std::vector<std::string> entries = DropDownEntries(wb, ws, s);
  if (entries.empty()) return std::nullopt;
  DropDownList out;
  out.at = *at;
  std::size_t total = 0;
  bool listable = true;
  for (const auto& entry : entries) {
    total += entry.size() + 1;
    // A literal list is one quoted text with commas between entries, so a comma or quote inside an
    // entry, or an empty entry, calls for a range instead.
    listable = listable && !entry.empty() && entry.find(',') == std::string::npos && entry.find('"') == std::string::npos;
  }
  // Excel limits a literal list to 255 characters. The total counts bytes plus one separator for
  // each entry: "Yes" and "No" make 4 + 3 = 7.
  if (listable && total <= 255) {
    out.items = entries;
  } else {
    auto source = ParseSheetReference(s.drop_down.list_fill_range);
    if (!source) return std::nullopt;
    RangeRef range = source->range;
    // A one-column source is cut to the entries in use: A2:A100 with 5 entries becomes A2:A6.
    // Taking the smaller row keeps it from growing past the given range, and a wider range stays
    // whole.
    if (range.first.col == range.last.col)
      range.last.row = std::min(range.last.row, range.first.row + int(entries.size()) - 1);
    // A source without a sheet name lies on the drop-down's own sheet, which is then named.
    out.range = SheetReferenceText(source->sheet.empty() ? ws.name() : source->sheet, range);
  }
  out.shown = DropDownChosenEntry(wb, ws, s);
  return out;
}

// Fills either items or range, never both: a quoted text gives items, anything else is kept as the
// range text.
FileListValidation ListValidationOfFormula(const std::string& formula) {
  FileListValidation v;
  std::string_view f = formula;
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  if (f.size() >= 2 && f.front() == '"' && f.back() == '"') {
    // A list of texts: entries between commas, a doubled quote stands for one. Blanks around an
    // entry are its own ("Only:  N ").
    std::string entry;
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      // The bound on i + 2 keeps the closing quote from being taken as half of a doubled one. The
      // formula "a""b,c" gives the entries a"b and c.
      if (f[i] == '"' && i + 2 < f.size() && f[i + 1] == '"') {
        entry += '"';
        ++i;
      } else if (f[i] == ',') {
        v.items.push_back(entry);
        entry.clear();
      } else {
        entry += f[i];
      }
    }
    // The last entry has no comma after it, so it is added here.
    v.items.push_back(entry);
    return v;
  }
  if (!f.empty() && f.front() == '=') f.remove_prefix(1);
  v.range = std::string(f);
  return v;
}

void ReadListValidations(pugi::xml_node worksheet, Worksheet& ws) {
  auto add = [&ws](const std::string& sqref, const std::string& formula) {
    FileListValidation v = ListValidationOfFormula(formula);
    // The cells are addresses with spaces between them: "B2 D4:D9" gives two ranges. One that does
    // not parse is skipped, and a validation left without cells or without a source is not stored.
    std::size_t at = 0;
    while (at < sqref.size()) {
      std::size_t end = sqref.find(' ', at);
      if (end == std::string::npos) end = sqref.size();
      if (auto r = ParseRangeAddress(std::string_view(sqref).substr(at, end - at))) v.cells.push_back(*r);
      at = end + 1;
    }
    if (!v.cells.empty() && (!v.items.empty() || !v.range.empty())) ws.file_list_validations.push_back(std::move(v));
  };
  for (pugi::xml_node v : FirstChild(worksheet, "dataValidations").children()) {
    if (std::strcmp(LocalName(v), "dataValidation") != 0 || std::string(v.attribute("type").value()) != "list") continue;
    add(v.attribute("sqref").value(), FirstChild(v, "formula1").text().get());
  }
  // A list from another sheet, as a newer writer keeps it: <x14:dataValidation type="list">
  // <x14:formula1><xm:f>...</xm:f></x14:formula1><xm:sqref>...</xm:sqref>.
  for (pugi::xml_node ext : FirstChild(worksheet, "extLst").children()) {
    for (pugi::xml_node v : FirstChild(ext, "dataValidations").children()) {
      if (std::strcmp(LocalName(v), "dataValidation") != 0 || std::string(v.attribute("type").value()) != "list")
        continue;
      add(FirstChild(v, "sqref").text().get(), FirstChild(FirstChild(v, "formula1"), "f").text().get());
    }
  }
}

// Returns false, with the XML untouched, when no list has a range. Lists with literal items get no
// element here.
bool AddRangeListValidations(pugi::xml_node worksheet, const std::vector<DropDownList>& lists) {
  const auto ranged = std::count_if(lists.begin(), lists.end(), [](const DropDownList& l) { return !l.range.empty(); });
  if (ranged == 0) return false;
  pugi::xml_node validations = FirstChild(worksheet, "dataValidations");
  if (validations) {
    // The count attribute has to cover the old elements as well as those appended below.
    validations.attribute("count").set_value(validations.attribute("count").as_int() + int(ranged));
  } else {
    // A new element where the schema wants it: before the first of the elements that follow it.
    pugi::xml_node before;
    // Stops at the first child, in document order, that must come after dataValidations; if there
    // is none, the new element goes last.
    for (pugi::xml_node child : worksheet.children()) {
      const char* name = LocalName(child);
      for (const char* next : {"hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "drawing",
                               "legacyDrawing"})
        if (std::strcmp(name, next) == 0) before = child;
      if (before) break;
    }
    validations = before ? worksheet.insert_child_before("dataValidations", before)
                         : worksheet.append_child("dataValidations");
    validations.append_attribute("count") = int(ranged);
  }
  for (const DropDownList& l : lists) {
    if (l.range.empty()) continue;
    pugi::xml_node v = validations.append_child("dataValidation");
    v.append_attribute("type") = "list";
    v.append_attribute("allowBlank") = "1";
    v.append_attribute("showInputMessage") = "1";
    v.append_attribute("showErrorMessage") = "1";
    v.append_attribute("sqref") = CellAddress(l.at).c_str();
    v.append_child("formula1").text().set(l.range.c_str());
  }
  return true;
}

}  // namespace velantis
