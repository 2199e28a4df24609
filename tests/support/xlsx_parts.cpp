/*
 * Reads a whole xlsx archive into memory once and answers questions about its sheets from there.
 * The constructor fills a map from part name to bytes, closes the archive and resolves the shared
 * strings; each query then parses the XML it needs afresh. A sheet name leads through
 * xl/workbook.xml and its relationships to the sheet's part, from there to its drawing, and from
 * the drawing's relationships to the chart parts. Whatever is absent along the way comes back as
 * an empty string, an empty list or no value, so a caller has to check that it got something.
 */
#include "support/xlsx_parts.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <pugixml.hpp>

namespace velantis::testing {

namespace {

// Drops the namespace prefix: "xdr:from" gives "from". The pointer leads into the node's own name,
// so it is good only as long as the document lives.
const char* Local(const pugi::xml_node& n) {
  const char* colon = std::strrchr(n.name(), ':');
  return colon ? colon + 1 : n.name();
}

// Returns the first match or a null node. pugixml lets a null node be asked for children,
// attributes and text, all empty, so calls can be nested without checks between them.
pugi::xml_node Child(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children())
    if (std::strcmp(Local(c), local) == 0) return c;
  return {};
}

// Finds "r:id" under whatever prefix the file binds; the whole local name has to match, so
// "sheetId" is not taken for "id".
pugi::xml_attribute AttrByLocal(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_attribute a : n.attributes()) {
    const char* colon = std::strrchr(a.name(), ':');
    if (std::strcmp(colon ? colon + 1 : a.name(), local) == 0) return a;
  }
  return {};
}

std::string Folder(const std::string& part) {
  auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// Turns a relationship target into a part name. From "xl/worksheets/sheet1.xml", the target
// "../drawings/drawing1.xml" gives xl, worksheets, then drops worksheets and ends as
// "xl/drawings/drawing1.xml". A target with a leading slash counts from the package root and only
// loses the slash, as part names in the archive have none.
std::string Resolve(const std::string& source, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::vector<std::string> pieces;
  auto push = [&](const std::string& path) {
    std::size_t from = 0;
    while (from <= path.size()) {
      auto to = path.find('/', from);
      if (to == std::string::npos) to = path.size();
      std::string piece = path.substr(from, to - from);
      if (piece == "..") {
        // A ".." above the root is ignored.
        if (!pieces.empty()) pieces.pop_back();
      } else if (!piece.empty() && piece != ".") {
        pieces.push_back(piece);
      }
      from = to + 1;
    }
  };
  push(Folder(source));
  push(target);
  std::string out;
  for (const auto& p : pieces) out += (out.empty() ? "" : "/") + p;
  return out;
}

// Joins the direct text and the text of each formatted run, so the runs "m" and "/s" give "m/s".
// Phonetic runs have another element name and stay out.
std::string Text(pugi::xml_node si) {
  std::string out;
  for (pugi::xml_node n : si.children()) {
    if (std::strcmp(Local(n), "t") == 0) out += n.text().get();
    if (std::strcmp(Local(n), "r") == 0) out += Child(n, "t").text().get();
  }
  return out;
}

}  // namespace

SavedXlsx::SavedXlsx(const std::filesystem::path& file) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  // A failed open is recorded as a test failure but does not end the test; the object stays empty
  // and its queries find nothing. The fatal ASSERT macros cannot be used in a constructor, because
  // they return a value-less result.
  EXPECT_NE(z, nullptr) << file;
  if (!z) return;
  bytes_ = std::filesystem::file_size(file);
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    // An entry that cannot be examined or opened is skipped and later looks like an absent part.
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f) continue;
    std::string data(st.size, '\0');
    zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n >= 0) parts_[st.name] = data;
  }
  zip_close(z);
  pugi::xml_document doc;
  std::string sst = Part("xl/sharedStrings.xml");
  if (!sst.empty() && doc.load_buffer(sst.data(), sst.size()))
    for (pugi::xml_node si : doc.document_element().children())
      if (std::strcmp(Local(si), "si") == 0) shared_strings_.push_back(Text(si));
}

// An absent part and an empty one give the same result; Has is the way to tell them apart.
std::string SavedXlsx::Part(const std::string& name) const {
  auto it = parts_.find(name);
  return it == parts_.end() ? std::string() : it->second;
}

// Names come in the map's text order, so "sheet10.xml" stands before "sheet2.xml".
std::vector<std::string> SavedXlsx::PartNames(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& [name, data] : parts_)
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  return out;
}

std::map<std::string, std::string> SavedXlsx::Relations(const std::string& part) const {
  std::map<std::string, std::string> out;
  std::string folder = Folder(part);
  // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels"; for a part at the
  // root the folder and its slash fall away.
  std::string rels = (folder.empty() ? "" : folder + "/") + "_rels/" + part.substr(folder.empty() ? 0 : folder.size() + 1) + ".rels";
  std::string xml = Part(rels);
  pugi::xml_document doc;
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return out;
  for (pugi::xml_node r : doc.document_element().children())
    out[r.attribute("Id").value()] = Resolve(part, r.attribute("Target").value());
  return out;
}

// Goes by the relationship id instead of the sheet's position, since the number in a part's file
// name need not follow the tab order. The name has to match exactly, including case.
std::string SavedXlsx::SheetPart(const std::string& sheet) const {
  std::string xml = Part("xl/workbook.xml");
  pugi::xml_document doc;
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return {};
  auto rels = Relations("xl/workbook.xml");
  for (pugi::xml_node s : Child(doc.document_element(), "sheets").children())
    if (sheet == s.attribute("name").value()) {
      auto it = rels.find(AttrByLocal(s, "id").value());
      return it == rels.end() ? std::string() : it->second;
    }
  return {};
}

std::string SavedXlsx::DrawingOf(const std::string& sheet) const {
  // The pattern leaves out the old-style drawings that hold comments, whose parts are named like
  // "drawings/vmlDrawing1.vml".
  for (const auto& [id, target] : Relations(SheetPart(sheet)))
    if (target.find("drawings/drawing") != std::string::npos) return target;
  return {};
}

// Gives one entry per col element, which may span several columns from min to max; columns without
// such an element are not listed.
std::vector<SavedXlsx::ColRange> SavedXlsx::Cols(const std::string& sheet) const {
  std::vector<ColRange> out;
  std::string xml = Part(SheetPart(sheet));
  pugi::xml_document doc;
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return out;
  for (pugi::xml_node c : Child(doc.document_element(), "cols").children())
    out.push_back({c.attribute("min").as_int(), c.attribute("max").as_int(), c.attribute("width").as_double(),
                   c.attribute("hidden").as_bool()});
  return out;
}

// No value means that the sheet has no element for this cell; a cell that is there without
// content, for instance only formatted, gives an empty string. Numbers come back as the text
// written in the file, and a formula cell gives its stored result.
std::optional<std::string> SavedXlsx::CellText(const std::string& sheet, const std::string& address) const {
  std::string xml = Part(SheetPart(sheet));
  pugi::xml_document doc;
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return std::nullopt;
  for (pugi::xml_node row : Child(doc.document_element(), "sheetData").children())
    for (pugi::xml_node c : row.children()) {
      if (address != c.attribute("r").value()) continue;
      std::string type = c.attribute("t").value();
      if (type == "s") {
        std::size_t i = Child(c, "v").text().as_uint();
        // An index beyond the shared strings gives an empty text instead of reading past the end.
        return i < shared_strings_.size() ? shared_strings_[i] : std::string();
      }
      if (type == "inlineStr") return Text(Child(c, "is"));
      return std::string(Child(c, "v").text().get());
    }
  return std::nullopt;
}

std::vector<SavedXlsx::Validation> SavedXlsx::Validations(const std::string& sheet) const {
  std::vector<Validation> out;
  std::string xml = Part(SheetPart(sheet));
  pugi::xml_document doc;
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return out;
  // The sqref text is passed on as written, so one entry may name several ranges separated by
  // spaces.
  for (pugi::xml_node v : Child(doc.document_element(), "dataValidations").children())
    out.push_back({v.attribute("type").value(), v.attribute("sqref").value(), Child(v, "formula1").text().get()});
  return out;
}

// Lists pictures, graphic frames and plain shapes in file order. Columns and rows are counted from
// 0 as in the file, so column 1 is B, and the offsets are in EMU, 914400 to the inch. An anchor
// without a "to" corner leaves those fields at 0.
std::vector<SavedXlsx::Anchor> SavedXlsx::Anchors(const std::string& sheet) const {
  std::vector<Anchor> out;
  std::string drawing = DrawingOf(sheet);
  std::string xml = Part(drawing);
  pugi::xml_document doc;
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return out;
  auto rels = Relations(drawing);
  for (pugi::xml_node anchor : doc.document_element().children()) {
    pugi::xml_node from = Child(anchor, "from"), to = Child(anchor, "to");
    for (pugi::xml_node obj : anchor.children()) {
      std::string kind = Local(obj);
      if (kind != "pic" && kind != "graphicFrame" && kind != "sp") continue;
      Anchor a;
      a.kind = kind;
      for (pugi::xml_node nv : obj.children())
        if (pugi::xml_node p = Child(nv, "cNvPr")) a.name = p.attribute("name").value();
      a.from_col = Child(from, "col").text().as_int();
      a.from_row = Child(from, "row").text().as_int();
      a.from_col_off = Child(from, "colOff").text().as_llong();
      a.from_row_off = Child(from, "rowOff").text().as_llong();
      a.to_col = Child(to, "col").text().as_int();
      a.to_row = Child(to, "row").text().as_int();
      a.to_col_off = Child(to, "colOff").text().as_llong();
      a.to_row_off = Child(to, "rowOff").text().as_llong();
      if (kind == "graphicFrame") {
        // The frame holds only a relationship id for its chart; the drawing's relationships turn
        // it into a part name. When the id is not found, chart_part stays empty.
        pugi::xml_node chart = Child(Child(Child(obj, "graphic"), "graphicData"), "chart");
        auto it = rels.find(AttrByLocal(chart, "id").value());
        if (it != rels.end()) a.chart_part = it->second;
      }
      out.push_back(a);
    }
  }
  return out;
}

// Takes the first frame with this name; a picture or shape of the same name is passed over.
std::string SavedXlsx::ChartXml(const std::string& sheet, const std::string& chart) const {
  for (const auto& a : Anchors(sheet))
    if (a.kind == "graphicFrame" && a.name == chart) return Part(a.chart_part);
  return {};
}

}  // namespace velantis::testing
