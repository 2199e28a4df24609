#include "host/xlsx/xlsx_keep_notes.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/model/address.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_xml_copy.h"

namespace velantis {

namespace {

// A note's text as the reader takes it: the text of its t element, else of its runs.
std::string NotePlainText(pugi::xml_node comment) {
  pugi::xml_node text = FirstChild(comment, "text");
  if (pugi::xml_node t = FirstChild(text, "t")) return t.text().get();
  std::string out;
  for (pugi::xml_node r : text.children())
    if (std::strcmp(LocalName(r), "r") == 0) out += FirstChild(r, "t").text().get();
  return out;
}

std::vector<std::string> AuthorsOf(pugi::xml_node comments) {
  std::vector<std::string> out;
  for (pugi::xml_node a : FirstChild(comments, "authors").children())
    if (a.type() == pugi::node_element && std::strcmp(LocalName(a), "author") == 0) out.push_back(a.text().get());
  return out;
}

// The index of `name` in the written authors, added at the end when they lack it.
unsigned WrittenAuthor(pugi::xml_node comments, const std::string& name) {
  std::vector<std::string> have = AuthorsOf(comments);
  for (std::size_t i = 0; i < have.size(); ++i)
    if (have[i] == name) return unsigned(i);
  pugi::xml_node authors = FirstChild(comments, "authors");
  if (!authors) {
    // Its place: the first child of comments.
    const std::string prefix = QualifiedPrefix(comments.name());
    authors = comments.prepend_child((prefix.empty() ? std::string("authors") : prefix + ":authors").c_str());
  }
  const std::string prefix = QualifiedPrefix(authors.name());
  authors.append_child((prefix.empty() ? std::string("author") : prefix + ":author").c_str()).text().set(name.c_str());
  return unsigned(have.size());
}

using NoteCell = std::pair<int, int>;  // row, column, counted from 0 as VML counts them

std::map<NoteCell, pugi::xml_node> CommentsByCell(pugi::xml_node comments) {
  std::map<NoteCell, pugi::xml_node> out;
  for (pugi::xml_node c : FirstChild(comments, "commentList").children()) {
    if (c.type() != pugi::node_element || std::strcmp(LocalName(c), "comment") != 0) continue;
    if (const auto ref = ParseCellAddress(c.attribute("ref").value())) out.emplace(NoteCell{ref->row - 1, ref->col - 1}, c);
  }
  return out;
}

// The note boxes of a VML drawing (shapes whose client data is a note) by the cell they belong to.
std::map<NoteCell, pugi::xml_node> NoteShapesByCell(pugi::xml_node vml) {
  std::map<NoteCell, pugi::xml_node> out;
  for (pugi::xml_node s : vml.children()) {
    if (s.type() != pugi::node_element || std::strcmp(LocalName(s), "shape") != 0) continue;
    pugi::xml_node data = FirstChild(s, "ClientData");
    if (std::strcmp(data.attribute("ObjectType").value(), "Note") != 0) continue;
    pugi::xml_node row = FirstChild(data, "Row"), column = FirstChild(data, "Column");
    if (!row || !column) continue;
    out.emplace(NoteCell{row.text().as_int(), column.text().as_int()}, s);
  }
  return out;
}

// The attribute of a VML shape of that local name ("spid" of "o:spid").
pugi::xml_attribute AttributeByLocal(pugi::xml_node n, const char* local) {
  for (pugi::xml_attribute a : n.attributes())
    if (QualifiedLocal(a.name()) == local) return a;
  return {};
}

pugi::xml_node ShapeType(pugi::xml_node vml, const std::string& id) {
  for (pugi::xml_node t : vml.children())
    if (t.type() == pugi::node_element && std::strcmp(LocalName(t), "shapetype") == 0 && id == t.attribute("id").value())
      return t;
  return {};
}

// Puts the source's box in place of the written one, under the written one's ids.
void KeepBox(pugi::xml_node source_vml, pugi::xml_node written_vml, pugi::xml_node source_shape,
             pugi::xml_node written_shape) {
  // The shape type it draws from, once in the written drawing.
  std::string type = source_shape.attribute("type").value();
  if (!type.empty() && type[0] == '#') type.erase(0, 1);
  if (!type.empty() && !ShapeType(written_vml, type)) {
    pugi::xml_node from = ShapeType(source_vml, type);
    if (!from) return;  // a shape of a type nobody defines: the written box stays
    pugi::xml_node first_shape;
    for (pugi::xml_node s : written_vml.children())
      if (s.type() == pugi::node_element && std::strcmp(LocalName(s), "shape") == 0) {
        first_shape = s;
        break;
      }
    CopyElementInto(written_vml, from, first_shape);
  }
  pugi::xml_node copy = CopyElementInto(written_vml, source_shape, written_shape);
  for (const char* local : {"id", "spid"}) {
    while (pugi::xml_attribute a = AttributeByLocal(copy, local)) copy.remove_attribute(a);
    if (pugi::xml_attribute a = AttributeByLocal(written_shape, local)) {
      copy.append_attribute(a.name()) = a.value();
      const std::string prefix = QualifiedPrefix(a.name());
      if (!prefix.empty() && NamespaceInScope(copy, prefix) != NamespaceInScope(written_shape, prefix))
        copy.append_attribute(("xmlns:" + prefix).c_str()) = NamespaceInScope(written_shape, prefix).c_str();
    }
  }
  written_vml.remove_child(written_shape);
}

}  // namespace

void KeepNotesForm(pugi::xml_node source_comments, pugi::xml_node written_comments, pugi::xml_node source_vml,
                   pugi::xml_node written_vml) {
  if (!source_comments || !written_comments) return;
  const std::vector<std::string> source_authors = AuthorsOf(source_comments);
  const std::map<NoteCell, pugi::xml_node> sources = CommentsByCell(source_comments);
  std::set<NoteCell> kept;
  for (const auto& [cell, written] : CommentsByCell(written_comments)) {
    auto source = sources.find(cell);
    if (source == sources.end() || NotePlainText(source->second) != NotePlainText(written)) continue;
    const unsigned author_index = source->second.attribute("authorId").as_uint();
    const std::string author = author_index < source_authors.size() ? source_authors[author_index] : std::string();
    pugi::xml_node copy = CopyElementInto(written.parent(), source->second, written);
    copy.attribute("ref").set_value(written.attribute("ref").value());
    pugi::xml_attribute id = copy.attribute("authorId");
    if (!id) id = copy.append_attribute("authorId");
    id.set_value(WrittenAuthor(written_comments, author));
    written.parent().remove_child(written);
    kept.insert(cell);
  }
  if (!source_vml || !written_vml || kept.empty()) return;
  const std::map<NoteCell, pugi::xml_node> source_boxes = NoteShapesByCell(source_vml);
  for (const auto& [cell, written] : NoteShapesByCell(written_vml)) {
    if (!kept.count(cell)) continue;
    if (auto source = source_boxes.find(cell); source != source_boxes.end())
      KeepBox(source_vml, written_vml, source->second, written);
  }
}

}  // namespace velantis
