#include "host/xlsx/xlsx_carry_through.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "host/files/file_stamp.h"
#include "host/model/address.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/text/text_tools.h"
#include "host/xlsx/xlsx_keep_drawing.h"
#include "host/xlsx/xlsx_keep_notes.h"
#include "host/xlsx/xlsx_keep_page_settings.h"
#include "host/xlsx/xlsx_kept_sheet_text.h"
#include "host/xlsx/xlsx_model_part.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_part_archive.h"
#include "host/xlsx/xlsx_part_digest.h"
#include "host/xlsx/xlsx_part_editor.h"
#include "host/xlsx/xlsx_style_merge.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_sheet_data.h"
#include "host/xlsx/xlsx_sheet_order.h"
#include "host/xlsx/xlsx_xml_copy.h"
#include "host/xlsx/xlsx_xml_depth.h"
#include "host/xlsx/xlsx_xml_print.h"
#include "host/xlsx/xlsx_zip_package.h"

namespace velantis {

namespace {

constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kContentTypes = "[Content_Types].xml";

// The children of a workbook in the order the file format places them.
constexpr const char* kWorkbookOrder[] = {
    "fileVersion", "fileSharing",  "workbookPr",  "workbookProtection", "bookViews",   "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr",  "oleSize", "customWorkbookViews",
    "pivotCaches", "smartTagPr",   "smartTagTypes", "webPublishing",   "fileRecoveryPr", "webPublishObjects",
    "extLst"};

// What the model holds of a sheet, written from it: the file's own is not carried.
const std::set<std::string_view> kSheetHeld = {
    "sheetPr",   "dimension",  "sheetViews",   "sheetFormatPr", "cols",      "sheetData",
    "sheetCalcPr", "sheetProtection", "mergeCells", "printOptions", "pageMargins", "pageSetup",
    "headerFooter", "rowBreaks", "colBreaks",   "drawing",       "legacyDrawing"};

// What lives in the sheet's drawings, which the program rewrites from the model: it cannot be
// carried without them.
const std::map<std::string_view, const char*> kSheetNotCarried = {
    {"legacyDrawingHF", "pictures in its header or footer"},
    {"drawingHF", "pictures in its header or footer"},
    {"oleObjects", "embedded objects"},
    {"controls", "form or ActiveX controls"},
    {"AlternateContent", "embedded objects or controls"}};

// What the model holds of the workbook, written from it.
const std::set<std::string_view> kWorkbookHeld = {"fileVersion", "workbookPr", "bookViews", "sheets", "definedNames",
                                                  "calcPr"};

// The names the program writes itself, from the model's page setup.
bool ProgramsName(const std::string& name) {
  return SameNameIgnoringCase(name, "_xlnm.Print_Area") || SameNameIgnoringCase(name, kFittedPrintAreaName) ||
         SameNameIgnoringCase(name, kPrintedTablesName);
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Relationship types the writer makes for a part of that kind: the file's own are not carried.
bool WritersRelationship(const std::string& type) {
  for (const char* t : {"/officeDocument", "/core-properties", "/extended-properties", "/worksheet", "/chartsheet",
                        "/theme", "/styles", "/sharedStrings", "/calcChain", "/drawing", "/vmlDrawing", "/comments",
                        "/printerSettings"})
    if (EndsWith(type, t)) return true;
  return false;
}

// The spreadsheet namespace the writer's parts are in, and its strict form a file may use.
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
bool IsMainNamespace(std::string_view ns) { return ns == kMainNs || ns == "http://purl.oclc.org/ooxml/spreadsheetml/main"; }

// A copy of the file's cell `c` in `scratch` under an element that declares what the cell's place
// in the file did for the prefixes the cell uses (the file's spreadsheet namespace, which may be
// the strict one, as the written part's).
pugi::xml_node CellInItsContext(pugi::xml_document& scratch, pugi::xml_node c, const DeclarationsInScope& scope) {
  pugi::xml_node copy = scope.CopyUnderStandIn(scratch, c);
  pugi::xml_node context = copy.parent();
  std::function<void(pugi::xml_node)> to_written = [&](pugi::xml_node n) {
    for (pugi::xml_attribute a : n.attributes())
      if (IsNamespaceDeclaration(a.name()) && IsMainNamespace(a.value())) a.set_value(kMainNs);
    for (pugi::xml_node k : n.children())
      if (k.type() == pugi::node_element) to_written(k);
  };
  to_written(context);
  return copy;
}

int OrderOf(const char* const* order, std::size_t count, const char* local) {
  for (std::size_t i = 0; i < count; ++i)
    if (std::strcmp(order[i], local) == 0) return int(i);
  return -1;
}

// Where the order puts a child of that local name in `parent`: before the first child the order
// places after it (none: at the end).
pugi::xml_node PlaceInOrder(pugi::xml_node parent, const char* local, const char* const* order, std::size_t count) {
  const int at = OrderOf(order, count, local);
  for (pugi::xml_node c : parent.children())
    if (c.type() == pugi::node_element && OrderOf(order, count, LocalName(c)) > at) return c;
  return {};
}

// Inserts a copy of `element` into `parent` where the order puts it (after the children of the same
// name), every prefix it uses standing for what it stood for where it came from.
pugi::xml_node InsertInOrder(pugi::xml_node parent, pugi::xml_node element, const char* const* order, std::size_t count) {
  return CopyElementInto(parent, element, PlaceInOrder(parent, LocalName(element), order, count));
}

// A new, empty child of `parent` of that local name, in the namespace of `parent`'s own name, where
// the order puts it.
pugi::xml_node MakeInOrder(pugi::xml_node parent, const char* local, const char* const* order, std::size_t count) {
  const std::string prefix = QualifiedPrefix(parent.name());
  const std::string name = prefix.empty() ? std::string(local) : prefix + ":" + local;
  const pugi::xml_node before = PlaceInOrder(parent, local, order, count);
  return before ? parent.insert_child_before(name.c_str(), before) : parent.append_child(name.c_str());
}

// A copy of a child of a part's root element to work on before it joins a written part: it stands
// in a root like the one it came from (the same name and declarations), so that every prefix it
// uses means what it meant there.
pugi::xml_node CopyUnderLikeRoot(pugi::xml_document& scratch, pugi::xml_node element) {
  const pugi::xml_node from_root = element.parent();
  pugi::xml_node root = scratch.append_child(from_root.name());
  for (pugi::xml_attribute a : from_root.attributes()) root.append_attribute(a.name()) = a.value();
  return root.append_copy(element);
}

// The cells of a validation's sqref ("A1:B2 D4").
std::vector<RangeRef> SqrefRanges(std::string_view sqref) {
  std::vector<RangeRef> out;
  std::size_t start = 0;
  while (start < sqref.size()) {
    std::size_t end = sqref.find(' ', start);
    if (end == std::string_view::npos) end = sqref.size();
    if (end > start)
      if (auto r = ParseRangeAddress(sqref.substr(start, end - start))) out.push_back(*r);
    start = end + 1;
  }
  return out;
}

bool Overlap(const std::vector<RangeRef>& a, const std::vector<RangeRef>& b) {
  for (const RangeRef& x : a)
    for (const RangeRef& y : b)
      if (x.first.row <= y.last.row && y.first.row <= x.last.row && x.first.col <= y.last.col &&
          y.first.col <= x.last.col)
        return true;
  return false;
}

// The cells of `ranges` outside every range of `less`, as blocks (each cut into at most four
// around what it loses).
std::vector<RangeRef> RangesLess(std::vector<RangeRef> ranges, const std::vector<RangeRef>& less) {
  for (const RangeRef& cut : less) {
    std::vector<RangeRef> next;
    for (const RangeRef& r : ranges) {
      if (!r.Intersects(cut)) {
        next.push_back(r);
        continue;
      }
      const int top = std::max(r.first.row, cut.first.row), bottom = std::min(r.last.row, cut.last.row);
      if (r.first.row < cut.first.row) next.push_back({r.first, {cut.first.row - 1, r.last.col}});
      if (cut.first.col > r.first.col) next.push_back({{top, r.first.col}, {bottom, cut.first.col - 1}});
      if (cut.last.col < r.last.col) next.push_back({{top, cut.last.col + 1}, {bottom, r.last.col}});
      if (r.last.row > cut.last.row) next.push_back({{cut.last.row + 1, r.first.col}, r.last});
    }
    ranges = std::move(next);
  }
  return ranges;
}

// The sqref of a validation: an attribute, or the xm:sqref child of one a newer writer keeps in
// the sheet's extensions.
std::string SqrefOf(pugi::xml_node v) {
  if (pugi::xml_attribute a = v.attribute("sqref")) return a.value();
  return FirstChild(v, "sqref").text().get();
}

void SetCount(pugi::xml_node n, const char* child) {
  if (!n.attribute("count")) return;
  std::size_t count = 0;
  for (pugi::xml_node c : n.children())
    if (std::strcmp(LocalName(c), child) == 0) ++count;
  n.attribute("count").set_value(count);
}

// True when an Override of the content types names `part` (its name escaped or not).
bool OverrideNames(pugi::xml_node o, const std::string& part) {
  return SameNameIgnoringCase(ResolvePartTarget("", o.attribute("PartName").value()), part);
}

struct Relationship {
  std::string type;
  std::string target;
  bool external = false;
};

class Carrier {
 public:
  Carrier(ZipPackage& written, const SourcePackage& source, const Workbook& model)
      : out_(written), source_(source), model_(model) {}

  // What cannot be carried, by sheet; "" when everything can. Only a sheet the command writes
  // into (`written_into`) is looked at: any other is kept as the file holds it, whatever it holds.
  std::string Refusal(const std::function<bool(const Sheet&)>& written_into) {
    ReadSourceWorkbook();
    for (const auto& [part, sheet] : SheetsToCarry()) {
      if (sheet->kind() != SheetKind::Worksheet || !written_into(*sheet)) continue;
      pugi::xml_node root = Source(part).document_element();
      for (pugi::xml_node c : root.children()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string why = WhyNotCarried(c, root, part); !why.empty())
          return "the sheet '" + sheet->name() + "' holds " + why + ", which a save of this program cannot keep";
      }
    }
    return {};
  }

  // What the text of a sheet the command does not write into (kept as the file holds it) would
  // refuse at the save; "" when nothing.
  std::string KeptTextRefusal(const std::function<bool(const Sheet&)>& written_into) {
    for (const auto& [part, sheet] : SheetsToCarry()) {
      if (written_into(*sheet)) continue;
      if (const std::optional<std::string> text = source_.Read(part))
        if (std::string why = WhyKeptSheetTextCannotBeMapped(*text); !why.empty()) return NotKept(*sheet, part, why);
    }
    return {};
  }

  CarriedSheets Carry(const std::vector<std::string>& sheet_parts) {
    if (std::string why = Refusal([](const Sheet& s) { return s.ChangedSinceRead(); }); !why.empty())
      throw HostError(why);
    const auto sheets = model_.Sheets();
    CarriedSheets carried;
    carried.kept_whole.assign(sheets.size(), false);
    carried.file_cells.resize(sheets.size());
    for (const auto& [part, sheet] : SheetsToCarry()) {
      const int index = model_.IndexOf(*sheet) - 1;
      if (index < 0 || std::size_t(index) >= sheet_parts.size()) continue;
      if (!sheet->ChangedSinceRead()) {
        KeepSheet(part, sheet_parts[std::size_t(index)], *sheet);
        carried.kept_whole[std::size_t(index)] = true;
      } else if (sheet->kind() == SheetKind::Worksheet) {
        CarrySheet(part, sheet_parts[std::size_t(index)], static_cast<const Worksheet&>(*sheet));
        carried.file_cells[std::size_t(index)] =
            FileCellsOf(part, sheet_parts[std::size_t(index)], static_cast<const Worksheet&>(*sheet));
      }
    }
    CarryWorkbook(sheets);
    KeepWorkbookLook();
    KeepProperties();
    CarryPackageRelationships();
    if (styles_ && styles_->Changed()) out_.MarkChanged("xl/styles.xml");
    DropWhatNothingReaches();
    carried.account = AccountForParts(carried);
    // Every part of the file read is accounted for: what the saved package names must be in it.
    if (const std::string dangling = out_.DanglingTarget(); !dangling.empty())
      throw HostError("a part the save keeps would lose what it names (" + dangling +
                      ", which the saved file would not hold)");
    out_.Save();
    return carried;
  }

 private:
  pugi::xml_document& Source(const std::string& part) {
    auto it = source_docs_.find(part);
    if (it != source_docs_.end()) return it->second;
    pugi::xml_document& doc = source_docs_[part];
    const std::optional<std::string> data = source_.Read(part);
    // Read as the reader reads parts: a run of spaces alone is text of a note or a text box.
    if (!data) throw HostError("the part " + part + " of the file as it was read cannot be read again");
    if (const PartXmlLoad read =
            LoadPartXml(doc, *data, pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
        !read)
      throw HostError("the part " + part + " of the file as it was read cannot be read again (" + read.Why() + ")");
    return doc;
  }

  std::map<std::string, Relationship> SourceRelations(const std::string& part) {
    std::map<std::string, Relationship> out;
    const std::string rels = RelsPartOf(part);
    if (!source_.Has(rels)) return out;
    for (pugi::xml_node r : Source(rels).document_element().children()) {
      if (std::strcmp(LocalName(r), "Relationship") != 0) continue;
      Relationship rel;
      rel.type = r.attribute("Type").value();
      rel.external = std::strcmp(r.attribute("TargetMode").value(), "External") == 0;
      rel.target = r.attribute("Target").value();
      out[r.attribute("Id").value()] = rel;
    }
    return out;
  }

  // The part a relationship target of `part` names, under the name the file holds it by (the
  // target may spell it in another letter case); every part is known by that one name here.
  std::string Resolve(const std::string& part, const std::string& target) {
    return source_.NameOf(ResolvePartTarget(PartFolder(part), target));
  }

  void ReadSourceWorkbook() {
    if (!workbook_part_.empty()) return;
    workbook_part_ = "xl/workbook.xml";
    for (const auto& [id, rel] : SourceRelations(""))
      if (EndsWith(rel.type, "/officeDocument")) workbook_part_ = Resolve("", rel.target);
    const auto rels = SourceRelations(workbook_part_);
    for (pugi::xml_node s : FirstChild(Source(workbook_part_).document_element(), "sheets").children()) {
      if (std::strcmp(LocalName(s), "sheet") != 0) continue;
      std::string part;
      for (pugi::xml_attribute a : s.attributes()) {
        const std::string prefix = QualifiedPrefix(a.name());
        if (prefix.empty() || NamespaceInScope(s, prefix) != kRelationshipsNs) continue;
        auto it = rels.find(a.value());
        if (it != rels.end()) part = Resolve(workbook_part_, it->second.target);
      }
      source_sheets_.push_back({s.attribute("name").value(), part});
    }
  }

  // The sheets of the model read from the source, by their part there.
  std::vector<std::pair<std::string, const Sheet*>> SheetsToCarry() {
    std::vector<std::pair<std::string, const Sheet*>> out;
    for (const Sheet* s : model_.Sheets())
      if (!s->file_part.empty() && source_.Has(s->file_part))
        out.emplace_back(source_.NameOf(s->file_part), s);
    return out;
  }

  // Why a child of a sheet's element cannot be carried; "" when it can (or the model holds it).
  std::string WhyNotCarried(pugi::xml_node c, pugi::xml_node root, const std::string& part) {
    const std::string_view local = LocalName(c);
    if (FormDropDownsOnly(c, part)) return {};
    if (auto it = kSheetNotCarried.find(local); it != kSheetNotCarried.end())
      return std::string(it->second) + " (" + std::string(local) + ")";
    if (kSheetHeld.count(local)) return {};
    if (QualifiedPrefix(c.name()) != QualifiedPrefix(root.name()) || OrderOf(kWorksheetChildOrder, std::size(kWorksheetChildOrder), LocalName(c)) < 0)
      return "an element the program does not know (" + std::string(c.name()) + ")";
    return {};
  }

  // True for the form controls of a sheet when every one is a drop-down (as a spreadsheet program
  // keeps the product's drop-downs): the model holds those, read or put back from the template.
  bool FormDropDownsOnly(pugi::xml_node c, const std::string& part) {
    const std::string_view local = LocalName(c);
    if (local != "controls" && local != "AlternateContent") return false;
    const auto rels = SourceRelations(part);
    int drop_downs = 0;
    bool others = false;
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
      const std::string_view name = LocalName(n);
      if (name == "oleObject" || name == "oleObjects") others = true;
      if (name == "control") {
        std::string kind;
        for (pugi::xml_attribute a : n.attributes()) {
          const std::string prefix = QualifiedPrefix(a.name());
          if (prefix.empty() || NamespaceInScope(n, prefix) != kRelationshipsNs) continue;
          auto it = rels.find(a.value());
          if (it == rels.end() || it->second.external) continue;
          const std::string target = Resolve(part, it->second.target);
          if (source_.Has(target)) kind = Source(target).document_element().attribute("objectType").value();
        }
        if (kind == "Drop") ++drop_downs;
        else others = true;
      }
      for (pugi::xml_node k : n.children())
        if (k.type() == pugi::node_element) walk(k);
    };
    walk(c);
    return drop_downs > 0 && !others;
  }

  // A new relationship id of `part` in the written package.
  std::string NewId(pugi::xml_node rels_root) {
    std::set<std::string> taken;
    for (pugi::xml_node r : rels_root.children()) taken.insert(r.attribute("Id").value());
    for (int n = int(taken.size()) + 1;; ++n) {
      std::string id = "rId" + std::to_string(n);
      if (!taken.count(id)) return id;
    }
  }

  pugi::xml_node WrittenRels(const std::string& part) {
    const std::string rels = RelsPartOf(part);
    if (!out_.Has(rels)) {
      out_.Put(rels, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    }
    out_.MarkChanged(rels);
    return out_.Load(rels).document_element();
  }

  // Gives the written `part` the source relationship `rel` of `from`; its id there.
  std::string CarryRelationship(const std::string& from, const Relationship& rel, const std::string& part) {
    const std::optional<std::string> target = CarriedTarget(from, rel, part);
    if (!target) return {};
    pugi::xml_node root = WrittenRels(part);
    const std::string id = NewId(root);
    AppendRelationship(root, id, rel, *target);
    return id;
  }

  // Where `rel` of the source part `from` leads from the written part `to` (`from` saved under the
  // name the save gives it), the part it names copied there; nothing when the source lacks that
  // part. The target names the copy exactly as it is saved, from where `to` is: one that spelled it
  // otherwise (another letter case) is written anew, and a relative one of a part saved in another
  // folder (a sheet of a sub-folder, a package laid out in another folder than xl) is written
  // relative to that folder.
  std::optional<std::string> CarriedTarget(const std::string& from, const Relationship& rel, const std::string& to) {
    if (rel.external) return rel.target;
    const std::string copied = CopyPart(Resolve(from, rel.target));
    if (copied.empty()) return std::nullopt;
    const std::string folder = PartFolder(to);
    if (ResolvePartTarget(folder, rel.target) == copied) return rel.target;
    return folder == PartFolder(from) ? PartTargetFromRoot(copied) : PartTargetFrom(folder, copied);
  }

  static void AppendRelationship(pugi::xml_node root, const std::string& id, const Relationship& rel,
                                 const std::string& target) {
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = rel.type.c_str();
    r.append_attribute("Target") = target.c_str();
    if (rel.external) r.append_attribute("TargetMode") = "External";
  }

  // Copies a part of the source, with the parts its relationships name, into the written
  // package (under a free name when the writer used its name); its name there, "" when the source
  // lacks it.
  std::string CopyPart(const std::string& part) {
    if (auto it = copied_.find(part); it != copied_.end()) return it->second;
    std::optional<std::string> data = source_.Read(part);
    if (!data) return {};
    std::string name = part;
    if (out_.Has(name)) {
      const std::size_t slash = part.rfind('/');
      const std::size_t dot = part.rfind('.');
      const std::size_t stem_end = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : part.size();
      for (int n = 2; out_.Has(name); ++n) name = part.substr(0, stem_end) + "_" + std::to_string(n) + part.substr(stem_end);
    }
    copied_[part] = name;
    const std::string type = SourceContentType(part);
    if (EndsWith(type, "table+xml")) {
      pugi::xml_document doc;
      if (LoadPartXml(doc, *data, pugi::parse_default | pugi::parse_declaration)) {
        RemapFormats(doc.document_element());
        *data = PrintedDocument(doc);
      }
    }
    out_.Put(name, std::move(*data));
    AddContentType(part, name, type);
    // Its own relationships keep their ids: the part's text names them.
    const auto rels = SourceRelations(part);
    if (!rels.empty()) {
      pugi::xml_node root = WrittenRels(name);
      for (const auto& [id, rel] : rels)
        if (const std::optional<std::string> target = CarriedTarget(part, rel, name)) AppendRelationship(root, id, rel, *target);
    }
    return name;
  }

  std::string SourceContentType(const std::string& part) {
    pugi::xml_node types = Source(kContentTypes).document_element();
    for (pugi::xml_node o : types.children())
      if (std::strcmp(LocalName(o), "Override") == 0 && OverrideNames(o, part))
        return o.attribute("ContentType").value();
    const std::size_t dot = part.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : part.substr(dot + 1);
    for (pugi::xml_node d : types.children())
      if (std::strcmp(LocalName(d), "Default") == 0 && SameNameIgnoringCase(d.attribute("Extension").value(), ext))
        return d.attribute("ContentType").value();
    return {};
  }

  // The written part `name` (copied from the source's `part`) gets the content type it had.
  void AddContentType(const std::string& part, const std::string& name, const std::string& type) {
    if (type.empty()) return;
    pugi::xml_node types = out_.Load(kContentTypes).document_element();
    out_.MarkChanged(kContentTypes);
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    bool overridden = false;
    for (pugi::xml_node o : Source(kContentTypes).document_element().children())
      if (std::strcmp(LocalName(o), "Override") == 0 && OverrideNames(o, part))
        overridden = true;
    if (!overridden) {
      for (pugi::xml_node d : types.children())
        if (std::strcmp(LocalName(d), "Default") == 0 && SameNameIgnoringCase(d.attribute("Extension").value(), ext))
          return;
      pugi::xml_node first_override;
      for (pugi::xml_node c : types.children())
        if (std::strcmp(LocalName(c), "Override") == 0) { first_override = c; break; }
      pugi::xml_node d = first_override ? types.insert_child_before("Default", first_override) : types.append_child("Default");
      d.append_attribute("Extension") = ext.c_str();
      d.append_attribute("ContentType") = type.c_str();
      return;
    }
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = PartTargetFromRoot(name).c_str();
    o.append_attribute("ContentType") = type.c_str();
  }

  // The relationship ids in a carried element, given the written `part` and renumbered there.
  void CarryIds(pugi::xml_node element, const std::string& from, const std::string& part) {
    const auto rels = SourceRelations(from);
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
      for (pugi::xml_attribute a : n.attributes()) {
        const std::string prefix = QualifiedPrefix(a.name());
        if (prefix.empty() || prefix == "xmlns" || NamespaceInScope(n, prefix) != kRelationshipsNs) continue;
        auto it = rels.find(a.value());
        const std::string id = it == rels.end() ? std::string() : CarryRelationship(from, it->second, part);
        a.set_value(id.c_str());
      }
      for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element) walk(c);
    };
    walk(element);
  }

  // ---- The differential formats conditional formats and tables refer to -------------------
  pugi::xml_node WrittenDxfs() {
    pugi::xml_node styles = out_.Load("xl/styles.xml").document_element();
    out_.MarkChanged("xl/styles.xml");
    pugi::xml_node dxfs = FirstChild(styles, "dxfs");
    if (!dxfs) {
      pugi::xml_node after = FirstChild(styles, "cellStyles");
      if (!after) after = FirstChild(styles, "cellXfs");
      dxfs = after ? styles.insert_child_after("dxfs", after) : styles.append_child("dxfs");
      dxfs.append_attribute("count") = 0;
    }
    return dxfs;
  }

  std::vector<pugi::xml_node> SourceDxfs() {
    std::vector<pugi::xml_node> out;
    for (const auto& [id, rel] : SourceRelations(workbook_part_)) {
      if (!EndsWith(rel.type, "/styles")) continue;
      const std::string part = Resolve(workbook_part_, rel.target);
      if (!source_.Has(part)) continue;
      for (pugi::xml_node d : FirstChild(Source(part).document_element(), "dxfs").children())
        if (std::strcmp(LocalName(d), "dxf") == 0) out.push_back(d);
    }
    return out;
  }

  // The written index of the source's differential format `index`, copied there when first asked.
  unsigned MapDxf(unsigned index) {
    auto it = dxf_map_.find(index);
    if (it != dxf_map_.end()) return it->second;
    if (source_dxfs_.empty()) source_dxfs_ = SourceDxfs();
    if (index >= source_dxfs_.size()) return index;
    pugi::xml_node dxfs = WrittenDxfs();
    std::size_t count = 0;
    for (pugi::xml_node d : dxfs.children())
      if (std::strcmp(LocalName(d), "dxf") == 0) ++count;
    InsertInOrder(dxfs, source_dxfs_[index], nullptr, 0);
    SetCount(dxfs, "dxf");
    return dxf_map_.emplace(index, unsigned(count)).first->second;
  }

  // Every dxfId of the element (and *DxfId of a table) made to name the written copy of the
  // source's format.
  void RemapFormats(pugi::xml_node element) {
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
      for (pugi::xml_attribute a : n.attributes()) {
        const std::string_view name = a.name();
        if (name != "dxfId" && !EndsWith(name, "DxfId")) continue;
        a.set_value(MapDxf(a.as_uint()));
      }
      for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element) walk(c);
    };
    walk(element);
  }

  // ---- One account of every part of the file read -------------------------------------------
  // Each part of the source is kept (copied, under its name or a free one), rewritten by the
  // program (the workbook, its styles and properties, the sheets it wrote into with their drawings,
  // notes and the program's charts and pictures), or gone with a sheet the command deleted or made
  // anew. A part none of these covers is kept as it is: nothing of the file is dropped unseen.
  std::map<std::string, PartFate> AccountForParts(const CarriedSheets& carried) {
    std::map<std::string, PartFate> fate;
    std::map<std::string, std::vector<std::string>> children;  // by relationship, internal only
    std::function<void(const std::string&)> walk = [&](const std::string& part) {
      for (const auto& [id, rel] : SourceRelations(part)) {
        if (rel.external) continue;
        const std::string target = Resolve(part, rel.target);
        if (!source_.Has(target)) continue;
        children[part].push_back(target);
        if (!children.count(target)) {
          children[target];
          walk(target);
        }
      }
    };
    children[""];
    walk("");
    auto mark_tree = [&](const std::string& part, PartFate f) {
      std::function<void(const std::string&)> mark = [&](const std::string& p) {
        if (fate.count(p)) return;
        fate[p] = f;
        for (const std::string& c : children[p]) mark(c);
      };
      mark(part);
    };
    for (const auto& [from, to] : copied_) fate[from] = PartFate::Kept;
    for (const std::string& p : {SourceWorkbookPart("/theme"), SourceWorkbookPart("/sharedStrings")})
      if (!p.empty()) fate[p] = PartFate::Kept;
    for (const std::string& p : {workbook_part_, SourceWorkbookPart("/styles"), SourceWorkbookPart("/calcChain"),
                                 std::string(kContentTypes), std::string(kModelPartName)})
      if (!p.empty()) fate[p] = PartFate::Rewritten;
    for (const auto& [id, rel] : SourceRelations(""))
      if (!rel.external && (EndsWith(rel.type, "/core-properties") || EndsWith(rel.type, "/extended-properties")))
        fate[Resolve("", rel.target)] = PartFate::Rewritten;
    // The sheets: kept whole, written into (what the writer makes for them is rewritten), or gone.
    std::set<std::string> carried_parts;
    for (const auto& [part, sheet] : SheetsToCarry()) {
      const int index = model_.IndexOf(*sheet) - 1;
      carried_parts.insert(part);
      if (index >= 0 && std::size_t(index) < carried.kept_whole.size() && carried.kept_whole[std::size_t(index)]) {
        fate[part] = PartFate::Kept;
        continue;
      }
      fate[part] = PartFate::Rewritten;
      for (const auto& [id, rel] : SourceRelations(part))
        if (!rel.external && WritersRelationship(rel.type)) mark_tree(Resolve(part, rel.target), PartFate::Rewritten);
    }
    for (const SourceSheet& s : source_sheets_)
      if (!s.part.empty() && !carried_parts.count(s.part)) mark_tree(s.part, PartFate::GoneWithSheet);
    // Whatever is left is kept.
    for (const std::string& part : source_.Names()) {
      if (part.find("_rels/") != std::string::npos) continue;
      if (fate.count(part)) continue;
      CopyPart(part);
      fate[part] = PartFate::Kept;
    }
    // An entry that is no part is not written back (a tool that unpacks the file would put it
    // outside its folder).
    for (const std::string& entry : source_.LeftOut()) fate.emplace(entry, PartFate::LeftOut);
    return fate;
  }

  // ---- Cells a command did not write, on a sheet it changed ----------------------------------
  // The <c> elements of the source sheet whose cells the model holds as they were read, with their
  // formats and shared strings given the written numbers. A cell of a shared formula whose first
  // cell the command wrote is left to the model: its formula lives in that first cell. A cell
  // written anew whose file format holds more than its style (a gradient) is there too, for that
  // format. Each is printed as it stands in a row of the written part's cell table `part`: every
  // prefix it and its children use stands there for the namespace it stood for in the file
  // (declared on the cell, or on the part's root for a namespace the file let readers ignore).
  std::shared_ptr<const FileCells> FileCellsOf(const std::string& from, const std::string& part, const Worksheet& ws) {
    auto cells = std::make_shared<FileCells>();
    pugi::xml_node data = FirstChild(Source(from).document_element(), "sheetData");
    pugi::xml_node table = FirstChild(out_.Load(part).document_element(), "sheetData");
    if (!data || !table) return nullptr;
    auto unwritten = [&](int row, int col) {
      const Cell* c = ws.FindCell(row, col);
      return c && !Worksheet::Written(*c);
    };
    auto wanted = [&](int row, int col) {
      const Cell* c = ws.FindCell(row, col);
      return c && (!Worksheet::Written(*c) || c->file_format);
    };
    auto named = [](pugi::xml_node n, const char* local) {
      return n.type() == pugi::node_element && std::strcmp(LocalName(n), local) == 0;
    };
    // The shared formulas whose first cell keeps its form.
    std::set<std::string> shared_kept;
    for (pugi::xml_node row : data.children())
      for (pugi::xml_node c : row.children())
        if (pugi::xml_node f = FirstChild(c, "f"); named(c, "c") && f && std::strcmp(f.attribute("t").value(), "shared") == 0 && f.attribute("ref"))
          if (const auto ref = ParseCellAddress(c.attribute("r").value()); ref && unwritten(ref->row, ref->col))
            shared_kept.insert(f.attribute("si").value());
    const unsigned strings = SharedStringOffset();
    const bool written_in_main = NamespaceInScope(table, "") == kMainNs;
    // What the file declares around the cells, read once however many declarations its root makes.
    const DeclarationsInScope scope(data);
    // A cell that needs a declaration is placed in this row to find which.
    pugi::xml_node landing;
    for (pugi::xml_node row : data.children()) {
      if (!named(row, "row")) continue;
      const bool row_in_main = written_in_main && IsMainNamespace(scope.At(row, ""));
      for (pugi::xml_node c : row.children()) {
        if (!named(c, "c")) continue;
        const auto ref = ParseCellAddress(c.attribute("r").value());
        if (!ref || !wanted(ref->row, ref->col)) continue;
        pugi::xml_node f = FirstChild(c, "f");
        if (f && std::strcmp(f.attribute("t").value(), "shared") == 0 && !shared_kept.count(f.attribute("si").value())) continue;
        pugi::xml_document scratch;
        pugi::xml_node copy;
        if (row_in_main && UsesPlainNamesOnly(c)) {
          copy = scratch.append_copy(c);
        } else {
          if (!landing) {
            landing = table.append_child("row");
            out_.MarkChanged(part);  // the root may declare a namespace it lets readers ignore
          }
          copy = CopyElementInto(landing, CellInItsContext(scratch, c, scope), scope.Ignorable());
        }
        if (pugi::xml_attribute s = copy.attribute("s")) {
          if (const unsigned mapped = Styles().CellFormat(s.as_uint())) s.set_value(mapped);
          else copy.remove_attribute(s);
        }
        if (std::strcmp(copy.attribute("t").value(), "s") == 0 && strings)
          if (pugi::xml_node v = FirstChild(copy, "v")) v.text().set(v.text().as_uint() + strings);
        std::string text;
        AppendPrintedXml(text, copy);
        if (copy.parent() == landing) landing.remove_child(copy);
        (*cells)[FileCellKey(ref->row, ref->col)] = std::move(text);
      }
    }
    if (landing) table.remove_child(landing);
    return cells;
  }

  // ---- Sheets kept as the file holds them ----------------------------------------------------
  // The part of the workbook's relationship of `type` in the source ("" when none).
  std::string SourceWorkbookPart(const char* type) {
    for (const auto& [id, rel] : SourceRelations(workbook_part_))
      if (!rel.external && EndsWith(rel.type, type)) return Resolve(workbook_part_, rel.target);
    return {};
  }

  std::string WrittenWorkbookPart(const char* type) {
    for (const auto& [id, target] : out_.Relations("xl/workbook.xml", type)) return target;
    return {};
  }

  StyleMerge& Styles() {
    if (!styles_) {
      const std::string part = SourceWorkbookPart("/styles");
      static pugi::xml_document none;
      pugi::xml_node source = !part.empty() && source_.Has(part) ? Source(part).document_element() : none.document_element();
      styles_ = std::make_unique<StyleMerge>(source, out_.Load("xl/styles.xml").document_element());
    }
    return *styles_;
  }

  // What the index of a shared string of the source becomes in the written package: the source's
  // strings are the written part when the writer made none, else they follow its own.
  unsigned SharedStringOffset() {
    if (strings_offset_) return *strings_offset_;
    strings_offset_ = 0;
    const std::string from = SourceWorkbookPart("/sharedStrings");
    if (from.empty() || !source_.Has(from)) return 0;
    const std::string written = WrittenWorkbookPart("/sharedStrings");
    if (written.empty()) {
      Relationship rel;
      rel.type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
      rel.target = PartTargetFromRoot(from);
      CarryRelationship(workbook_part_, rel, "xl/workbook.xml");
      return 0;
    }
    pugi::xml_node sst = out_.Load(written).document_element();
    out_.MarkChanged(written);
    unsigned count = 0;
    for (pugi::xml_node si : sst.children())
      if (std::strcmp(LocalName(si), "si") == 0) ++count;
    for (pugi::xml_node si : Source(from).document_element().children())
      if (std::strcmp(LocalName(si), "si") == 0) InsertInOrder(sst, si, nullptr, 0);
    SetCount(sst, "si");
    if (sst.attribute("uniqueCount")) {
      unsigned all = 0;
      for (pugi::xml_node si : sst.children())
        if (std::strcmp(LocalName(si), "si") == 0) ++all;
      sst.attribute("uniqueCount").set_value(all);
    }
    strings_offset_ = count;
    return count;
  }

  // The parts the writer's relationships of `part` reach, one by one, to be dropped when nothing
  // else reaches them; the relationships themselves go.
  void ForgetWrittenRelations(const std::string& part) {
    const std::string rels = RelsPartOf(part);
    if (!out_.Has(rels)) return;
    for (const auto& [id, target] : out_.Relations(part)) {
      if (!dropped_.insert(target).second) continue;
      ForgetWrittenRelations(target);
    }
    out_.Remove(rels);
  }

  static std::string NotKept(const Sheet& sheet, const std::string& from, const std::string& why) {
    return "the sheet '" + sheet.name() + "' (" + from + " in the file read) cannot be kept: " + why;
  }

  // A sheet the command did not change: its part as the file holds it, every part its
  // relationships reach with it, only the indices that follow the rest of the package mapped.
  void KeepSheet(const std::string& from, const std::string& part, const Sheet& sheet) {
    ForgetWrittenRelations(part);
    const std::optional<std::string> text = source_.Read(from);
    if (!text) throw HostError("the part " + from + " of the file as it was read cannot be read again");
    KeptSheetMaps maps;
    maps.cell_format = [this](unsigned n) { return Styles().CellFormat(n); };
    maps.dxf = [this](unsigned n) { return MapDxf(n); };
    maps.shared_string_offset = SharedStringOffset();
    maps.tab_selected = model_.ActiveSheet() == &sheet;
    try {
      out_.Put(part, MapKeptSheetText(*text, maps));
    } catch (const HostError& e) {
      throw HostError(NotKept(sheet, from, e.what()));
    }
    const auto rels = SourceRelations(from);
    if (!rels.empty()) {
      pugi::xml_node root = WrittenRels(part);
      for (const auto& [id, rel] : rels)
        if (const std::optional<std::string> target = CarriedTarget(from, rel, part)) AppendRelationship(root, id, rel, *target);
    }
    // A macro or dialog sheet stays one: its part keeps its kind and the workbook's link its type.
    const std::string kind = SourceContentType(from);
    if (!kind.empty()) SetContentType(part, kind);
    std::string source_type;
    for (const auto& [id, rel] : SourceRelations(workbook_part_))
      if (!rel.external && Resolve(workbook_part_, rel.target) == from) source_type = rel.type;
    if (!source_type.empty()) {
      pugi::xml_node root = WrittenRels("xl/workbook.xml");
      for (pugi::xml_node r : root.children())
        if (ResolvePartTarget("xl", r.attribute("Target").value()) == part) r.attribute("Type").set_value(source_type.c_str());
    }
  }

  void SetContentType(const std::string& part, const std::string& type) {
    pugi::xml_node types = out_.Load(kContentTypes).document_element();
    for (pugi::xml_node o : types.children())
      if (std::strcmp(LocalName(o), "Override") == 0 && OverrideNames(o, part)) {
        if (type != o.attribute("ContentType").value()) {
          o.attribute("ContentType").set_value(type.c_str());
          out_.MarkChanged(kContentTypes);
        }
        return;
      }
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = PartTargetFromRoot(part).c_str();
    o.append_attribute("ContentType") = type.c_str();
    out_.MarkChanged(kContentTypes);
  }

  // The parts the writer made for the sheets kept as the file holds them that nothing reaches now
  // (their drawings, notes, charts, pictures), with their content types.
  void DropWhatNothingReaches() {
    if (dropped_.empty()) return;
    std::set<std::string> reached;
    std::function<void(const std::string&)> reach = [&](const std::string& part) {
      for (const auto& [id, target] : out_.Relations(part))
        if (reached.insert(target).second) reach(target);
    };
    reach("");
    bool types_changed = false;
    pugi::xml_node types = out_.Load(kContentTypes).document_element();
    for (const std::string& part : dropped_) {
      if (reached.count(part) || !out_.Has(part)) continue;
      out_.Remove(part);
      if (out_.Has(RelsPartOf(part))) out_.Remove(RelsPartOf(part));
      for (pugi::xml_node o : types.children())
        if (std::strcmp(LocalName(o), "Override") == 0 && OverrideNames(o, part)) {
          types.remove_child(o);
          types_changed = true;
          break;
        }
    }
    if (types_changed) out_.MarkChanged(kContentTypes);
  }

  // ---- The look of the workbook: its theme and its named cell styles --------------------------
  void KeepWorkbookLook() {
    const std::string theme = SourceWorkbookPart("/theme");
    const std::string written = WrittenWorkbookPart("/theme");
    if (!theme.empty() && !written.empty())
      if (std::optional<std::string> data = source_.Read(theme)) out_.Put(written, std::move(*data));
    if (!SourceWorkbookPart("/styles").empty()) Styles().KeepNamedStyles();
  }

  // ---- Document properties: the file's, with the program's own texts and the time of the save --
  void KeepProperties() {
    std::string core, app;
    for (const auto& [id, rel] : SourceRelations("")) {
      if (rel.external) continue;
      if (EndsWith(rel.type, "/core-properties")) core = Resolve("", rel.target);
      if (EndsWith(rel.type, "/extended-properties")) app = Resolve("", rel.target);
    }
    if (!core.empty() && source_.Has(core) && out_.Has("docProps/core.xml"))
      MergeProperties(core, "docProps/core.xml", {"title", "subject", "creator", "keywords", "description", "category", "modified"});
    if (!app.empty() && source_.Has(app) && out_.Has("docProps/app.xml"))
      MergeProperties(app, "docProps/app.xml", {"Manager", "Company", "HeadingPairs", "TitlesOfParts"});
  }

  // The written part becomes the source's, with the written elements of those local names.
  void MergeProperties(const std::string& from, const std::string& part, std::initializer_list<const char*> written_ones) {
    pugi::xml_document merged;
    merged.reset(Source(from));
    pugi::xml_node root = merged.document_element();
    pugi::xml_node written = out_.Load(part).document_element();
    for (const char* local : written_ones) {
      pugi::xml_node mine = FirstChild(written, local);
      // An empty text of the program's leaves the file's as it is.
      if (!mine || (!mine.first_child() && std::string_view(local) != "modified")) continue;
      if (pugi::xml_node theirs = FirstChild(root, local)) root.remove_child(theirs);
      InsertInOrder(root, mine, nullptr, 0);
    }
    out_.Put(part, PrintedDocument(merged));
  }

  // ---- Sheets --------------------------------------------------------------------------------
  void CarrySheet(const std::string& from, const std::string& part, const Worksheet& sheet) {
    pugi::xml_node src = Source(from).document_element();
    pugi::xml_node dst = out_.Load(part).document_element();
    out_.MarkChanged(part);
    // The cells the program's own validations cover: the file's validations there were its own.
    std::vector<RangeRef> programs;
    auto note_validations = [&](pugi::xml_node holder) {
      for (pugi::xml_node v : holder.children())
        if (std::strcmp(LocalName(v), "dataValidation") == 0)
          for (const RangeRef& r : SqrefRanges(SqrefOf(v))) programs.push_back(r);
    };
    note_validations(FirstChild(dst, "dataValidations"));
    for (pugi::xml_node ext : FirstChild(dst, "extLst").children()) note_validations(FirstChild(ext, "dataValidations"));
    // A validation of the user's keeps the cells where the program writes none of its own.
    auto users_validations = [&](pugi::xml_node holder) {
      std::vector<pugi::xml_node> gone;
      for (pugi::xml_node v : holder.children()) {
        if (std::strcmp(LocalName(v), "dataValidation") != 0) continue;
        const std::vector<RangeRef> cells = SqrefRanges(SqrefOf(v));
        if (!Overlap(cells, programs)) continue;
        const std::vector<RangeRef> left = RangesLess(cells, programs);
        if (left.empty()) {
          gone.push_back(v);
          continue;
        }
        std::string sqref;
        for (const RangeRef& r : left) sqref += (sqref.empty() ? "" : " ") + RangeAddress(r);
        if (pugi::xml_attribute a = v.attribute("sqref")) a.set_value(sqref.c_str());
        else FirstChild(v, "sqref").text().set(sqref.c_str());
      }
      for (pugi::xml_node v : gone) holder.remove_child(v);
      SetCount(holder, "dataValidation");
      return FirstChild(holder, "dataValidation");
    };

    for (pugi::xml_node c : src.children()) {
      if (c.type() != pugi::node_element) continue;
      const std::string local = LocalName(c);
      if (local == "sheetPr") {
        if (HasAttributesToCarry(c)) CarryAttributes(c, FirstOrMade(dst, "sheetPr", kWorksheetChildOrder, std::size(kWorksheetChildOrder)), {});
        continue;
      }
      if (kSheetHeld.count(local) || FormDropDownsOnly(c, from)) continue;
      // A copy to work on: the file's own validations taken out, ids and formats carried.
      pugi::xml_document scratch;
      pugi::xml_node copy = CopyUnderLikeRoot(scratch, c);
      if (local == "dataValidations" && !users_validations(copy)) continue;
      if (local == "extLst") {
        std::vector<pugi::xml_node> emptied;
        for (pugi::xml_node ext : copy.children()) {
          pugi::xml_node held = FirstChild(ext, "dataValidations");
          if (held && !users_validations(held)) ext.remove_child(held);
          if (!ext.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) emptied.push_back(ext);
        }
        for (pugi::xml_node ext : emptied) copy.remove_child(ext);
        if (!FirstChild(copy, "ext")) continue;
      }
      RemapFormats(copy);
      CarryIds(copy, from, part);
      MergeInto(dst, copy, local);
    }
    // What the sheet reaches by a relationship only (pivot tables, threaded comments, a kind this
    // program does not know) goes with it.
    CarryUnreferenced(from, part, src);
    KeepPageSettings(src, dst);
    KeepDrawing(from, part, sheet);
    KeepNotes(from, part);
  }

  // The part a source part's relationship of `type` leads to ("" when none).
  std::string SourceTargetOf(const std::string& part, const char* type) {
    for (const auto& [id, rel] : SourceRelations(part))
      if (!rel.external && EndsWith(rel.type, type)) {
        const std::string target = Resolve(part, rel.target);
        if (source_.Has(target)) return target;
      }
    return {};
  }

  // The user's shapes, text boxes, pictures and charts on a sheet the program writes into join the
  // program's own in the written drawing (made for them when the writer wrote none).
  void KeepDrawing(const std::string& from, const std::string& part, const Worksheet& sheet) {
    const std::string source_drawing = SourceTargetOf(from, "/drawing");
    if (source_drawing.empty()) return;
    std::string drawing = out_.DrawingOf(part);
    const bool made = drawing.empty();
    std::string made_id;
    if (made) {
      for (int n = 1;; ++n) {
        drawing = "xl/drawings/drawing" + std::to_string(n) + ".xml";
        if (!out_.Has(drawing)) break;
      }
      out_.Put(drawing, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>");
      SetContentType(drawing, "application/vnd.openxmlformats-officedocument.drawing+xml");
      pugi::xml_node rels = WrittenRels(part);
      made_id = NewId(rels);
      Relationship rel;
      rel.type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
      AppendRelationship(rels, made_id, rel, PartTargetFromRoot(drawing));
    }
    const auto rels = SourceRelations(source_drawing);
    const SourceDrawingTarget target = [&](const std::string& id) -> std::optional<std::string> {
      auto it = rels.find(id);
      if (it == rels.end() || it->second.external) return std::nullopt;
      return source_.Read(Resolve(source_drawing, it->second.target));
    };
    pugi::xml_node written = out_.Load(drawing).document_element();
    out_.MarkChanged(drawing);
    KeepUsersAnchors(
        Source(source_drawing).document_element(), written,
        [&](const std::string& id) {
          auto it = rels.find(id);
          return it == rels.end() ? std::string() : CarryRelationship(source_drawing, it->second, drawing);
        },
        [&](pugi::xml_node anchor) { return ModelReadsAnchor(anchor, target); },
        // A chart the model left to the file is known by its part's bytes (their digest), which
        // no save changes; only a sheet that left charts to the file has its charts' parts read
        // for it.
        [&](pugi::xml_node anchor) {
          if (sheet.ChartsLeftToFile().empty()) return false;
          const std::optional<std::string> chart = AnchorChartPart(anchor, target);
          return chart && sheet.ChartsLeftToFile().count(PartDigest(*chart)) > 0;
        });
    if (!made) return;
    bool any = false;
    for (pugi::xml_node c : written.children()) any = any || c.type() == pugi::node_element;
    if (!any) {
      // Nothing of the user's to show: the drawing made for it goes again.
      out_.Remove(drawing);
      pugi::xml_node rels_root = WrittenRels(part);
      for (pugi::xml_node r : rels_root.children())
        if (made_id == r.attribute("Id").value()) {
          rels_root.remove_child(r);
          break;
        }
      dropped_.insert(drawing);
      return;
    }
    pugi::xml_node element =
        MakeInOrder(out_.Load(part).document_element(), "drawing", kWorksheetChildOrder, std::size(kWorksheetChildOrder));
    if (NamespaceInScope(element, "r") != kRelationshipsNs) element.append_attribute("xmlns:r") = kRelationshipsNs;
    element.append_attribute("r:id") = made_id.c_str();
  }

  // Notes the program leaves as they were keep their author, formatted text and box.
  void KeepNotes(const std::string& from, const std::string& part) {
    const std::string source_comments = SourceTargetOf(from, "/comments");
    if (source_comments.empty()) return;
    std::string comments, vml;
    for (const auto& [id, target] : out_.Relations(part, "/comments")) comments = target;
    for (const auto& [id, target] : out_.Relations(part, "/vmlDrawing")) vml = target;
    if (comments.empty()) return;
    const std::string source_vml = SourceTargetOf(from, "/vmlDrawing");
    pugi::xml_node written_vml;
    if (!vml.empty()) {
      written_vml = out_.Load(vml).document_element();
      out_.MarkChanged(vml);
    }
    // Another program's legacy drawing is not always well-formed XML: the boxes then stay as written.
    pugi::xml_node source_box;
    if (!source_vml.empty()) {
      try {
        source_box = Source(source_vml).document_element();
      } catch (const HostError&) {
        source_box = pugi::xml_node();
      }
    }
    KeepNotesForm(Source(source_comments).document_element(), out_.Load(comments).document_element(), source_box,
                  written_vml);
    out_.MarkChanged(comments);
  }

  // Puts a carried child into the written sheet: its items join those of the writer's element of
  // the same name (validations, hyperlinks, table parts, extensions by uri), or it goes where the
  // order places it.
  void MergeInto(pugi::xml_node dst, pugi::xml_node copy, const std::string& local) {
    const std::map<std::string, const char*> lists = {
        {"dataValidations", "dataValidation"}, {"hyperlinks", "hyperlink"}, {"tableParts", "tablePart"},
        {"extLst", "ext"}, {"protectedRanges", "protectedRange"}, {"ignoredErrors", "ignoredError"}};
    pugi::xml_node have = FirstChild(dst, local.c_str());
    auto list = lists.find(local);
    if (!have || list == lists.end()) {
      InsertInOrder(dst, copy, kWorksheetChildOrder, std::size(kWorksheetChildOrder));
      return;
    }
    std::set<std::string> uris;
    for (pugi::xml_node e : have.children()) uris.insert(e.attribute("uri").value());
    for (pugi::xml_node item : copy.children()) {
      if (item.type() != pugi::node_element) continue;
      if (local == "extLst" && uris.count(item.attribute("uri").value())) continue;
      InsertInOrder(have, item, nullptr, 0);
    }
    SetCount(have, list->second);
  }

  static pugi::xml_node FirstOrMade(pugi::xml_node parent, const char* local, const char* const* order, std::size_t count) {
    if (pugi::xml_node n = FirstChild(parent, local)) return n;
    return MakeInOrder(parent, local, order, count);
  }

  static bool HasAttributesToCarry(pugi::xml_node from) {
    for (pugi::xml_attribute a : from.attributes())
      if (std::strncmp(a.name(), "xmlns", 5) != 0 && !std::strchr(a.name(), ':')) return true;
    return false;
  }

  // The attributes of `from` that `to` lacks, less those the model holds.
  static void CarryAttributes(pugi::xml_node from, pugi::xml_node to, const std::set<std::string>& held) {
    for (pugi::xml_attribute a : from.attributes()) {
      if (std::strncmp(a.name(), "xmlns", 5) == 0 || held.count(a.name()) || to.attribute(a.name())) continue;
      if (std::strchr(a.name(), ':')) continue;  // another writer's extension: its own business
      to.append_attribute(a.name()) = a.value();
    }
  }

  // ---- The workbook -----------------------------------------------------------------------
  void CarryWorkbook(const std::vector<Sheet*>& sheets) {
    const std::string part = "xl/workbook.xml";
    pugi::xml_node src = Source(workbook_part_).document_element();
    pugi::xml_node dst = out_.Load(part).document_element();
    out_.MarkChanged(part);
    for (pugi::xml_node c : src.children()) {
      if (c.type() != pugi::node_element) continue;
      // The file's history of its own (where it was saved last, revision marks) is not the user's.
      if (QualifiedPrefix(c.name()) != QualifiedPrefix(src.name())) continue;
      const std::string local = LocalName(c);
      if (local == "workbookPr" || local == "fileVersion") {
        CarryAttributes(c, FirstOrMade(dst, local.c_str(), kWorkbookOrder, std::size(kWorkbookOrder)), {"date1904"});
        continue;
      }
      if (local == "definedNames") {
        CarryNames(c, dst, sheets);
        continue;
      }
      if (kWorkbookHeld.count(local) || OrderOf(kWorkbookOrder, std::size(kWorkbookOrder), local.c_str()) < 0) continue;
      pugi::xml_document scratch;
      pugi::xml_node copy = CopyUnderLikeRoot(scratch, c);
      CarryIds(copy, workbook_part_, part);
      if (local == "extLst" && FirstChild(dst, "extLst")) {
        std::set<std::string> uris;
        pugi::xml_node have = FirstChild(dst, "extLst");
        for (pugi::xml_node e : have.children()) uris.insert(e.attribute("uri").value());
        for (pugi::xml_node e : copy.children())
          if (e.type() == pugi::node_element && !uris.count(e.attribute("uri").value())) InsertInOrder(have, e, nullptr, 0);
        continue;
      }
      InsertInOrder(dst, copy, kWorkbookOrder, std::size(kWorkbookOrder));
    }
    // Parts the workbook names only by a relationship: a VBA project, custom XML, connections.
    CarryUnreferenced(workbook_part_, part, src);
    // A workbook with macros stays one: its main part keeps its kind.
    const std::string kind = SourceContentType(workbook_part_);
    if (!kind.empty()) {
      for (pugi::xml_node o : out_.Load(kContentTypes).document_element().children())
        if (std::strcmp(LocalName(o), "Override") == 0 && std::strcmp(o.attribute("PartName").value(), "/xl/workbook.xml") == 0 &&
            kind != o.attribute("ContentType").value()) {
          o.attribute("ContentType").set_value(kind.c_str());
          out_.MarkChanged(kContentTypes);
        }
    }
  }

  // The source relationships of `from` that nothing in its element names and that the writer
  // does not make, given to the written `part`.
  void CarryUnreferenced(const std::string& from, const std::string& part, pugi::xml_node element) {
    std::set<std::string> named;
    // The root's declarations read once: every cell of a sheet is walked.
    const DeclarationsInScope scope(element);
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
      for (pugi::xml_attribute a : n.attributes()) {
        const std::string prefix = QualifiedPrefix(a.name());
        if (!prefix.empty() && prefix != "xmlns" && scope.At(n, prefix) == kRelationshipsNs) named.insert(a.value());
      }
      for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element) walk(c);
    };
    if (element) walk(element);
    std::set<std::string> written_types;
    if (out_.Has(RelsPartOf(part)))
      for (pugi::xml_node r : out_.Load(RelsPartOf(part)).document_element().children())
        written_types.insert(r.attribute("Type").value());
    for (const auto& [id, rel] : SourceRelations(from)) {
      if (named.count(id) || WritersRelationship(rel.type) || written_types.count(rel.type)) continue;
      CarryRelationship(from, rel, part);
    }
  }

  void CarryPackageRelationships() { CarryUnreferenced("", "", pugi::xml_node()); }

  // The file's defined names the program does not write, each for the sheet it belongs to now (by
  // what the sheet is, else by its name); a name of a sheet that is gone goes with it.
  void CarryNames(pugi::xml_node names, pugi::xml_node dst, const std::vector<Sheet*>& sheets) {
    pugi::xml_node have = FirstChild(dst, "definedNames");
    auto written = [&](const std::string& name, const std::string& scope) {
      for (pugi::xml_node n : have.children())
        if (SameNameIgnoringCase(n.attribute("name").value(), name) &&
            std::string(n.attribute("localSheetId").value()) == scope)
          return true;
      return false;
    };
    for (pugi::xml_node n : names.children()) {
      if (std::strcmp(LocalName(n), "definedName") != 0) continue;
      const std::string name = n.attribute("name").value();
      if (ProgramsName(name)) continue;
      std::string scope;
      if (pugi::xml_attribute local = n.attribute("localSheetId")) {
        const std::size_t at = local.as_uint();
        if (at >= source_sheets_.size()) continue;
        int now = -1;
        for (std::size_t i = 0; i < sheets.size() && now < 0; ++i)
          if (!source_sheets_[at].part.empty() && source_.NameOf(sheets[i]->file_part) == source_sheets_[at].part) now = int(i);
        for (std::size_t i = 0; i < sheets.size() && now < 0; ++i)
          if (SameNameIgnoringCase(sheets[i]->name(), source_sheets_[at].name)) now = int(i);
        if (now < 0) continue;
        scope = std::to_string(now);
      }
      if (have && written(name, scope)) continue;
      if (!have) have = MakeInOrder(dst, "definedNames", kWorkbookOrder, std::size(kWorkbookOrder));
      pugi::xml_node copy = InsertInOrder(have, n, nullptr, 0);
      if (!scope.empty()) copy.attribute("localSheetId").set_value(scope.c_str());
    }
  }

  struct SourceSheet {
    std::string name;
    std::string part;
  };

  PartEditor out_;
  const SourcePackage& source_;
  const Workbook& model_;
  std::map<std::string, pugi::xml_document> source_docs_;
  std::string workbook_part_;
  std::vector<SourceSheet> source_sheets_;
  std::map<std::string, std::string> copied_;
  std::vector<pugi::xml_node> source_dxfs_;
  std::map<unsigned, unsigned> dxf_map_;
  std::unique_ptr<StyleMerge> styles_;
  std::optional<unsigned> strings_offset_;
  std::set<std::string> dropped_;
};

}  // namespace

SourcePackage::SourcePackage(std::string path, std::unique_ptr<PartArchive> archive)
    : path_(std::move(path)), archive_(std::move(archive)) {}

std::unique_ptr<SourcePackage> SourcePackage::Of(const Workbook& wb) {
  if (wb.path().empty()) return nullptr;
  if (wb.file_as_read && FileStamp::Of(wb.path()) != *wb.file_as_read) return nullptr;
  std::unique_ptr<PartArchive> archive = PartArchive::Open(wb.path());
  if (!archive) return nullptr;
  std::unique_ptr<SourcePackage> p(new SourcePackage(wb.path(), std::move(archive)));
  if (!p->Has(kContentTypes)) return nullptr;
  return p;
}

SourcePackage::~SourcePackage() = default;

bool SourcePackage::Has(const std::string& part) const { return archive_->Has(part); }

std::string SourcePackage::NameOf(const std::string& part) const { return archive_->NameOf(part).value_or(part); }

const std::vector<std::string>& SourcePackage::Names() const { return archive_->PartNames(); }

const std::vector<std::string>& SourcePackage::LeftOut() const { return archive_->LeftOut(); }

std::optional<std::string> SourcePackage::Read(const std::string& part) const {
  try {
    return archive_->Read(part, std::numeric_limits<std::uint64_t>::max());
  } catch (const PartArchive::ReadFault&) {
    return std::nullopt;
  }
}

CarriedSheets CarryThrough(ZipPackage& written, const SourcePackage& source, const Workbook& model,
                               const std::vector<std::string>& sheet_parts) {
  return Carrier(written, source, model).Carry(sheet_parts);
}

std::string WhatASaveCannotKeep(const Workbook& model, const std::function<bool(const Sheet&)>& written_into) {
  std::unique_ptr<SourcePackage> source = SourcePackage::Of(model);
  if (!source) return {};
  ZipPackage none;
  try {
    Carrier carrier(none, *source, model);
    const auto written = written_into ? written_into : [](const Sheet&) { return true; };
    if (std::string why = carrier.Refusal(written); !why.empty()) return why;
    return carrier.KeptTextRefusal(written);
  } catch (const HostError& e) {
    return e.what();
  }
}

}  // namespace velantis
