#include "host/xlsx/xlsx_drop_down.h"

#include <pugixml.hpp>

#include <algorithm>

#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "host/text_tools.h"

namespace velantis {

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
    listable = listable && !entry.empty() && entry.find(',') == std::string::npos && entry.find('"') == std::string::npos;
  }
  if (listable && total <= 255) {
    out.items = entries;
  } else {
    auto source = ParseSheetReference(s.drop_down.list_fill_range);
    if (!source) return std::nullopt;
    RangeRef range = source->range;
    if (range.first.col == range.last.col)
      range.last.row = std::min(range.last.row, range.first.row + int(entries.size()) - 1);
    out.range = SheetReferenceText(source->sheet.empty() ? ws.name() : source->sheet, range);
  }
  // The linked cell and the control agree in the host: a position set in the cell is the choice,
  // and an emptied linked cell is no choice (the workbook's code may read the empty cell itself).
  int chosen = s.drop_down.value;
  if (auto linked = ParseSheetReference(s.drop_down.linked_cell);
      linked && (linked->sheet.empty() || SameNameIgnoringCase(linked->sheet, ws.name()))) {
    const CellValue& v = ws.Value(linked->range.first.row, linked->range.first.col);
    if (auto n = v.AsNumber()) {
      chosen = int(*n);
    } else if (v.IsEmpty()) {
      chosen = 0;
    }
  }
  if (chosen >= 1 && std::size_t(chosen) <= entries.size()) out.shown = entries[std::size_t(chosen - 1)];
  return out;
}

std::string AddRangeListValidations(std::string xml, const std::vector<DropDownList>& lists) {
  std::string added;
  int count = 0;
  for (const DropDownList& l : lists) {
    if (l.range.empty()) continue;
    pugi::xml_document doc;
    pugi::xml_node v = doc.append_child("dataValidation");
    v.append_attribute("type") = "list";
    v.append_attribute("allowBlank") = "1";
    v.append_attribute("showInputMessage") = "1";
    v.append_attribute("showErrorMessage") = "1";
    v.append_attribute("sqref") = CellAddress(l.at).c_str();
    v.append_child("formula1").text().set(l.range.c_str());
    struct Sink : pugi::xml_writer {
      std::string text;
      void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } sink;
    doc.save(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    added += sink.text;
    ++count;
  }
  if (count == 0) return xml;
  const std::string open = "<dataValidations count=\"";
  if (auto at = xml.find(open); at != std::string::npos) {
    auto number_end = xml.find('"', at + open.size());
    int have = std::stoi(xml.substr(at + open.size(), number_end - at - open.size()));
    xml.replace(at + open.size(), number_end - at - open.size(), std::to_string(have + count));
    auto close = xml.find("</dataValidations>", at);
    if (close != std::string::npos) xml.insert(close, added);
    return xml;
  }
  // A new element where the schema wants it: before the first of the elements that follow it.
  std::size_t before = std::string::npos;
  for (const char* next : {"<hyperlinks", "<printOptions", "<pageMargins", "<pageSetup", "<headerFooter", "<drawing",
                           "<legacyDrawing", "</worksheet>"})
    before = std::min(before, xml.find(next));
  if (before == std::string::npos) return xml;
  xml.insert(before, "<dataValidations count=\"" + std::to_string(count) + "\">" + added + "</dataValidations>");
  return xml;
}

}  // namespace velantis
