/*
 * Edits the XML parts of a package through parsed trees kept in docs_. Load parses a part once and
 * then hands out the same tree; Save prints the trees marked in changed_ back into the package.
 * Until then Text still returns the old bytes, and a tree changed without its mark is not written.
 */
#include "host/xlsx/xlsx_part_editor.h"

#include <cstring>
#include <vector>

#include "host/model/host_error.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_xml_depth.h"
#include "host/xlsx/xlsx_xml_print.h"
#include "host/xlsx/xlsx_zip_package.h"

namespace velantis {

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty part name gives "_rels/.rels",
// the relationships of the package itself.
std::string RelsPartOf(const std::string& part) {
  std::string folder = PartFolder(part);
  std::string file = part.substr(folder.empty() ? 0 : folder.size() + 1);
  return (folder.empty() ? "" : folder + "/") + "_rels/" + file + ".rels";
}

bool PartEditor::Has(const std::string& part) { return package_.Has(part); }

const std::string& PartEditor::Text(const std::string& part) {
  const std::string* data = package_.Find(part);
  if (!data || data->empty()) throw HostError("could not read the written part " + part);
  return *data;
}

pugi::xml_document& PartEditor::Load(const std::string& part) {
  auto it = docs_.find(part);
  if (it != docs_.end()) return it->second;
  pugi::xml_document& doc = docs_[part];
  const std::string& data = Text(part);
  // parse_default drops the XML declaration; the added flag keeps it in the tree.
  if (const PartXmlLoad read = LoadPartXml(doc, data, pugi::parse_default | pugi::parse_declaration); !read)
    throw HostError("could not read the written part " + part + " (" + read.Why() + ")");
  return doc;
}

std::map<std::string, std::string> PartEditor::Relations(const std::string& part, const std::string& type) {
  std::map<std::string, std::string> out;
  std::string rels = RelsPartOf(part);
  if (!Has(rels)) return out;
  for (pugi::xml_node r : Load(rels).document_element().children()) {
    if (std::strcmp(LocalName(r), "Relationship") != 0) continue;
    if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0) continue;
    std::string rel_type = r.attribute("Type").value();
    // Only the end of the type is compared, so "/drawing" needs its slash to keep out types such
    // as "vmlDrawing". An empty type matches every relationship.
    if (rel_type.size() < type.size() || rel_type.compare(rel_type.size() - type.size(), type.size(), type) != 0) continue;
    out[r.attribute("Id").value()] = ResolvePartTarget(PartFolder(part), r.attribute("Target").value());
  }
  return out;
}

std::string PartEditor::DanglingTarget() {
  for (const std::string& name : std::vector<std::string>(package_.Names())) {
    const std::size_t at = name.rfind("_rels/");
    if (at == std::string::npos || (at != 0 && name[at - 1] != '/') || name.size() < 5 ||
        name.compare(name.size() - 5, 5, ".rels") != 0 || name.find('/', at + 6) != std::string::npos)
      continue;
    // Undoes RelsPartOf: 6 characters of "_rels/" and 5 of ".rels" go, so "_rels/.rels" gives the
    // empty name.
    const std::string part = name.substr(0, at) + name.substr(at + 6, name.size() - at - 6 - 5);
    for (const auto& [id, target] : Relations(part))
      if (!Has(target)) return name + " to " + target;
  }
  return {};
}

std::string PartEditor::DrawingOf(const std::string& sheet_part) {
  auto drawings = Relations(sheet_part, "/drawing");
  // With several drawings the first Id in text order wins, "rId10" before "rId2".
  return drawings.empty() ? std::string() : drawings.begin()->second;
}

void PartEditor::Remove(const std::string& part) {
  // Without dropping the tree and its mark, Save would put the part back. References from Load end
  // here.
  docs_.erase(part);
  changed_.erase(part);
  package_.Remove(part);
}

void PartEditor::Put(const std::string& part, std::string data) {
  // A marked old tree would otherwise overwrite the new bytes at the next Save.
  docs_.erase(part);
  changed_.erase(part);
  package_.Put(part, std::move(data));
}

void PartEditor::Save() {
  for (const auto& [part, changed] : changed_) {
    if (!changed) continue;
    package_.Put(part, PrintedDocument(docs_[part]));
  }
}

}  // namespace velantis
