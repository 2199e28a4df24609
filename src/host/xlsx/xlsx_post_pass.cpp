#include "host/xlsx/xlsx_post_pass.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "host/model/address.h"
#include "host/model/header_footer.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_drop_down.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "host/xlsx/xlsx_part_digest.h"
#include "host/xlsx/xlsx_part_editor.h"
#include "host/xlsx/xlsx_sheet_geometry.h"
#include "host/xlsx/xlsx_sheet_order.h"
#include "host/xlsx/xlsx_zip_package.h"

namespace velantis {

namespace {

pugi::xml_attribute AttrByLocal(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_attribute a : n.attributes()) {
    const char* name = a.name();
    const char* colon = std::strrchr(name, ':');
    if (std::strcmp(colon ? colon + 1 : name, local) == 0) return a;
  }
  return {};
}

// A picture the writer put in the file (it skips pictures without bytes or size).
bool PictureWritten(const Shape& s) {
  return s.kind == ShapeKind::Picture && !s.image_data.empty() && s.pixel_width > 0 && s.pixel_height > 0;
}

// The drawing objects of one kind ("pic" or "graphicFrame") in document order, each with its
// non-visual properties node.
std::vector<pugi::xml_node> DrawingObjects(pugi::xml_node root, const char* kind) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node anchor : root.children())
    for (pugi::xml_node obj : anchor.children())
      if (std::strcmp(LocalName(obj), kind) == 0) out.push_back(obj);
  return out;
}

pugi::xml_node NonVisualProps(pugi::xml_node obj) {
  for (pugi::xml_node nv : obj.children())
    if (std::strncmp(LocalName(nv), "nv", 2) == 0) return FirstChild(nv, "cNvPr");
  return {};
}

// The chart part a graphic frame points at; empty when none.
std::string ChartPartOf(pugi::xml_node frame, const std::map<std::string, std::string>& rels) {
  pugi::xml_node graphic = FirstChild(frame, "graphic");
  pugi::xml_node data = FirstChild(graphic, "graphicData");
  pugi::xml_node chart = FirstChild(data, "chart");
  auto it = rels.find(AttrByLocal(chart, "id").value());
  return it == rels.end() ? std::string() : it->second;
}

// Writes the chart part from the chart model; the digest of a radar chart's part goes to `radar`.
void ReplaceChart(PartEditor& parts, const std::string& chart_part, const Chart& chart, const Workbook& model,
                  std::set<std::uint64_t>& radar) {
  if (chart_part.empty()) return;
  std::string xml = ChartPartXml(chart, &model);
  if (chart.type == ChartType::Radar) radar.insert(PartDigest(xml));
  parts.Put(chart_part, std::move(xml));
}

void SetText(pugi::xml_node parent, const char* local, long long value) {
  pugi::xml_node n = FirstChild(parent, local);
  if (n) n.text().set(value);
}

void SetCellPoint(pugi::xml_node edge, const CellPoint& p) {
  SetText(edge, "col", p.col - 1);
  SetText(edge, "colOff", std::llround(p.col_offset * kEmuPerPoint));
  SetText(edge, "row", p.row - 1);
  SetText(edge, "rowOff", std::llround(p.row_offset * kEmuPerPoint));
}

// Puts a drawing object at the anchor of its rectangle (points) on the sheet, and sets the
// position and size the object carries itself.
void PlaceObject(pugi::xml_node obj, const SheetGeometry& geometry, double left, double top, double width,
                 double height) {
  pugi::xml_node anchor = obj.parent();
  DrawingAnchor a = geometry.Anchor(left, top, width, height);
  if (pugi::xml_node from = FirstChild(anchor, "from")) SetCellPoint(from, a.from);
  if (pugi::xml_node to = FirstChild(anchor, "to")) SetCellPoint(to, a.to);
  pugi::xml_node xfrm = FirstChild(obj, "xfrm");
  if (!xfrm) xfrm = FirstChild(FirstChild(obj, "spPr"), "xfrm");
  if (!xfrm) return;
  double x = geometry.columns().Start(a.from.col) + a.from.col_offset;
  double y = geometry.rows().Start(a.from.row) + a.from.row_offset;
  double w = geometry.columns().Start(a.to.col) + a.to.col_offset - x;
  double h = geometry.rows().Start(a.to.row) + a.to.row_offset - y;
  if (pugi::xml_node off = FirstChild(xfrm, "off")) {
    off.attribute("x").set_value(std::llround(x * kEmuPerPoint));
    off.attribute("y").set_value(std::llround(y * kEmuPerPoint));
  }
  if (pugi::xml_node ext = FirstChild(xfrm, "ext")) {
    ext.attribute("cx").set_value(std::llround(std::max(0.0, w) * kEmuPerPoint));
    ext.attribute("cy").set_value(std::llround(std::max(0.0, h) * kEmuPerPoint));
  }
}

// A print area of several blocks, the one the program fitted and the sheet's tables: the writer
// wrote the first block; the name lists them all, each with the sheet's name as the name already
// gives it. The writer writes a carriage return in a sheet's name as the byte itself, which a
// reader (this pass's parse too) takes for a line feed: the name of such a sheet is given as the
// model holds it, which the part's printer writes as a reference.
bool WritePrintAreaBlocks(pugi::xml_node workbook, const std::vector<Sheet*>& sheets) {
  bool changed = false;
  for (pugi::xml_node n : FirstChild(workbook, "definedNames").children()) {
    const std::string name = n.attribute("name").value();
    if ((name != "_xlnm.Print_Area" && name != kFittedPrintAreaName && name != kPrintedTablesName) ||
        !n.attribute("localSheetId"))
      continue;
    const std::size_t idx = n.attribute("localSheetId").as_uint();
    if (idx >= sheets.size() || sheets[idx]->kind() != SheetKind::Worksheet) continue;
    const PageSetup& p = static_cast<const Worksheet*>(sheets[idx])->page_setup;
    const std::vector<RangeRef> areas = PrintAreaRanges(name == kFittedPrintAreaName ? p.fitted_print_area
                                                        : name == kPrintedTablesName ? p.tables
                                                                                     : p.print_area);
    const bool with_return = sheets[idx]->name().find('\r') != std::string::npos;
    if (areas.empty() || (areas.size() < 2 && !with_return)) continue;
    const std::string written = n.text().get();
    const std::size_t bang = written.rfind('!');
    if (bang == std::string::npos) continue;
    const std::string sheet = with_return ? QuoteSheetName(sheets[idx]->name()) + "!" : written.substr(0, bang + 1);
    std::string text;
    for (const RangeRef& r : areas) text += (text.empty() ? "" : ",") + sheet + RangeAddress(r, true);
    n.text().set(text.c_str());
    changed = true;
  }
  return changed;
}

// A workbook whose cells count dates from 1904 says so in its workbookPr, as the file it was read
// from did; the library writes the 1900 system.
bool WriteDateSystem(pugi::xml_node workbook, const Workbook& model) {
  if (!model.date1904) return false;
  pugi::xml_node pr = FirstChild(workbook, "workbookPr");
  if (!pr) {
    // Its place in the workbook part: after the file's version and sharing, before the rest.
    pugi::xml_node before = FirstChild(workbook, "fileSharing");
    if (!before) before = FirstChild(workbook, "fileVersion");
    pr = before ? workbook.insert_child_after("workbookPr", before) : workbook.prepend_child("workbookPr");
  }
  pugi::xml_attribute flag = pr.attribute("date1904");
  if (!flag) flag = pr.append_attribute("date1904");
  flag.set_value("1");
  return true;
}

// The protection of a sheet as the file it was read from held it, right after the cell table,
// where the schema places it; false when the sheet had none.
bool WriteSheetProtection(pugi::xml_node sheet, const Worksheet& ws) {
  if (!ws.file_protection) return false;
  pugi::xml_node at = FirstChild(sheet, "sheetCalcPr");
  if (!at) at = FirstChild(sheet, "sheetData");
  if (!at) throw HostError("the written sheet part of '" + ws.name() + "' has no cell table");
  while (pugi::xml_node old = FirstChild(sheet, "sheetProtection")) sheet.remove_child(old);
  pugi::xml_node protection = sheet.insert_child_after("sheetProtection", at);
  for (const auto& [name, value] : *ws.file_protection) protection.append_attribute(name.c_str()) = value.c_str();
  return true;
}

// The library writes a note's text as it stands, and a reader takes a carriage return written so
// for a line feed: a note that holds one is given its text again (in the one run the library
// writes), which the part's printer writes as a reference.
void KeepCarriageReturnsOfNotes(PartEditor& parts, const std::string& sheet_part, const Worksheet& ws) {
  std::map<std::string, const std::string*> with_return;
  for (const auto& [ref, text] : ws.Notes())
    if (text.find('\r') != std::string::npos) with_return[CellAddress(ref)] = &text;
  if (with_return.empty()) return;
  for (const auto& [id, comments] : parts.Relations(sheet_part, "/comments")) {
    for (pugi::xml_node c : FirstChild(parts.Load(comments).document_element(), "commentList").children()) {
      const auto it = with_return.find(c.attribute("ref").value());
      pugi::xml_node t = FirstChild(FirstChild(FirstChild(c, "text"), "r"), "t");
      if (it == with_return.end() || !t) continue;
      t.text().set(it->second->c_str());
      parts.MarkChanged(comments);
    }
  }
}

// The header and footer of the page setup, each in its three parts ("&Lleft&Ccentre&Rright").
// They are written here rather than by the library, which takes a picture's code "&G" (also
// inside "&&G", a literal "&G") for a picture it should have been given. A text over the file
// format's limit is written as it is: the program adds its own parts only where they fit, so such
// a text is the file's own (the save of a sheet read from a file then keeps the file's text).
bool WriteHeaderFooter(pugi::xml_node sheet, const PageSetup& p) {
  const std::string header = OddHeaderText(p);
  const std::string footer = OddFooterText(p);
  if (header.empty() && footer.empty()) return false;
  while (pugi::xml_node old = FirstChild(sheet, "headerFooter")) sheet.remove_child(old);
  // Where the schema places it: before the first of the elements that follow it.
  pugi::xml_node before;
  for (pugi::xml_node child : sheet.children())
    if (child.type() == pugi::node_element && WorksheetChildRank(LocalName(child)) > WorksheetChildRank("headerFooter")) {
      before = child;
      break;
    }
  pugi::xml_node hf = before ? sheet.insert_child_before("headerFooter", before) : sheet.append_child("headerFooter");
  if (!header.empty()) hf.append_child("oddHeader").text().set(header.c_str());
  if (!footer.empty()) hf.append_child("oddFooter").text().set(footer.c_str());
  return true;
}

}  // namespace

std::string ReadZipEntry(zip_t* z, const char* name) {
  zip_stat_t st;
  if (zip_stat(z, name, 0, &st) != 0) return {};
  zip_file_t* f = zip_fopen(z, name, 0);
  if (!f) return {};
  std::string data(st.size, '\0');
  zip_int64_t n = zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  if (n < 0 || zip_uint64_t(n) != st.size) return {};
  return data;
}

std::vector<std::string> PostProcessParts(ZipPackage& package, const Workbook& model, std::set<std::uint64_t>& radar) {
  PartEditor parts(package);
  const std::string workbook_part = "xl/workbook.xml";
  pugi::xml_node sheets = FirstChild(parts.Load(workbook_part).document_element(), "sheets");
  auto workbook_rels = parts.Relations(workbook_part);
  std::vector<std::string> sheet_parts;
  for (pugi::xml_node s : sheets.children()) {
    auto it = workbook_rels.find(AttrByLocal(s, "id").value());
    sheet_parts.push_back(it == workbook_rels.end() ? std::string() : it->second);
  }
  // The writer writes the sheets in the model's order.
  const auto& model_sheets = model.Sheets();
  if (sheet_parts.size() != model_sheets.size()) throw HostError("the written sheets do not match the workbook");

  if (WritePrintAreaBlocks(parts.Load(workbook_part).document_element(), model_sheets))
    parts.MarkChanged(workbook_part);
  if (WriteDateSystem(parts.Load(workbook_part).document_element(), model)) parts.MarkChanged(workbook_part);
  // A very hidden sheet stays so (the library writes every hidden sheet as merely hidden). A sheet's
  // name is the model's: the library writes a tab or a carriage return in it as it is, which a
  // reader of the file takes for a space; here they are written as character references.
  std::size_t at = 0;
  for (pugi::xml_node s : sheets.children()) {
    if (at < model_sheets.size() && model_sheets[at]->name() != s.attribute("name").value()) {
      s.attribute("name").set_value(model_sheets[at]->name().c_str());
      parts.MarkChanged(workbook_part);
    }
    if (at < model_sheets.size() && model_sheets[at]->visibility == SheetVisibility::VeryHidden) {
      pugi::xml_attribute state = s.attribute("state");
      if (!state) state = s.append_attribute("state");
      state.set_value("veryHidden");
      parts.MarkChanged(workbook_part);
    }
    ++at;
  }
  for (std::size_t i = 0; i < model_sheets.size(); ++i) {
    if (model_sheets[i]->kind() == SheetKind::Worksheet) {
      const auto& ws = *static_cast<const Worksheet*>(model_sheets[i]);
      std::vector<DropDownList> ranged;
      for (const auto& shape : ws.Shapes())
        if (auto list = DropDownListOf(model, ws, *shape); list && !list->range.empty()) ranged.push_back(*list);
      if (!ranged.empty() && AddRangeListValidations(parts.Load(sheet_parts[i]).document_element(), ranged))
        parts.MarkChanged(sheet_parts[i]);
      if (ws.file_protection && WriteSheetProtection(parts.Load(sheet_parts[i]).document_element(), ws))
        parts.MarkChanged(sheet_parts[i]);
      if (WriteHeaderFooter(parts.Load(sheet_parts[i]).document_element(), ws.page_setup)) parts.MarkChanged(sheet_parts[i]);
      KeepCarriageReturnsOfNotes(parts, sheet_parts[i], ws);
    }
    std::string drawing = parts.DrawingOf(sheet_parts[i]);
    if (drawing.empty()) continue;
    pugi::xml_node root = parts.Load(drawing).document_element();
    auto rels = parts.Relations(drawing);
    std::vector<pugi::xml_node> frames = DrawingObjects(root, "graphicFrame");
    bool changed = false;

    if (model_sheets[i]->kind() == SheetKind::Chart) {
      const Chart& chart = static_cast<const ChartSheet*>(model_sheets[i])->chart;
      if (!frames.empty()) ReplaceChart(parts, ChartPartOf(frames.front(), rels), chart, model, radar);
      continue;
    }
    const auto& ws = *static_cast<const Worksheet*>(model_sheets[i]);
    SheetGeometry geometry(ws);

    std::vector<const Shape*> pictures;
    for (const auto& shape : ws.Shapes())
      if (PictureWritten(*shape)) pictures.push_back(shape.get());
    std::vector<pugi::xml_node> pics = DrawingObjects(root, "pic");
    for (std::size_t k = 0; k < pics.size() && k < pictures.size(); ++k) {
      const Shape& shape = *pictures[k];
      PlaceObject(pics[k], geometry, shape.left, shape.top, shape.width, shape.height);
      changed = true;
      pugi::xml_node props = NonVisualProps(pics[k]);
      if (props && !shape.name.empty()) props.attribute("name").set_value(shape.name.c_str());
      if (props && !shape.visible) props.append_attribute("hidden") = "1";
    }

    std::vector<const ChartObject*> charts;
    for (const auto& obj : ws.Charts())
      if (ChartWritten(obj->chart)) charts.push_back(obj.get());
    for (std::size_t k = 0; k < frames.size() && k < charts.size(); ++k) {
      const ChartObject& obj = *charts[k];
      PlaceObject(frames[k], geometry, obj.left, obj.top, obj.width, obj.height);
      changed = true;
      pugi::xml_node props = NonVisualProps(frames[k]);
      if (props && !obj.name.empty()) props.attribute("name").set_value(obj.name.c_str());
      ReplaceChart(parts, ChartPartOf(frames[k], rels), obj.chart, model, radar);
    }
    if (changed) parts.MarkChanged(drawing);
  }
  parts.Save();
  return sheet_parts;
}

bool ChartWritten(const Chart& chart) {
  for (const Series& s : chart.series)
    if (s.values.ref) return true;
  return false;
}

}  // namespace velantis
