/*
 * Carries cell formats from one styleSheet element into another and gives back their new indexes.
 * CellFormat first looks for an equal format by its signature, a text independent of either file's
 * numbering; failing that, it appends a copy whose font, fill, border, number format and base
 * style are carried over by RemapParts and StyleFormat. Each kind has a map from file index to
 * written index, so a repeated request gives the same answer without a second copy. Indexes are
 * positions in the lists, so items are appended at the end and existing ones keep their place.
 */
#include "host/xlsx/xlsx_style_merge.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>

#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_xml_copy.h"

namespace velantis {

namespace {

// The children of a styleSheet in the order the file format places them.
constexpr const char* kStylesOrder[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                                        "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};

// An unknown name ranks after the known ones, so WrittenList places a new list before it.
int StylesOrderOf(std::string_view local) {
  for (std::size_t i = 0; i < std::size(kStylesOrder); ++i)
    if (local == kStylesOrder[i]) return int(i);
  return int(std::size(kStylesOrder));
}

// Only elements of the given local name count, as in CountOf, so comments or foreign children do
// not shift the indexes. A missing list or an index past its end gives an empty node.
pugi::xml_node Nth(pugi::xml_node list, const char* item, unsigned index) {
  unsigned n = 0;
  for (pugi::xml_node c : list.children()) {
    if (std::strcmp(LocalName(c), item) != 0) continue;
    if (n++ == index) return c;
  }
  return {};
}

unsigned CountOf(pugi::xml_node list, const char* item) {
  unsigned n = 0;
  for (pugi::xml_node c : list.children())
    if (std::strcmp(LocalName(c), item) == 0) ++n;
  return n;
}

void SetItemCount(pugi::xml_node list, const char* item) {
  const unsigned n = CountOf(list, item);
  if (pugi::xml_attribute a = list.attribute("count")) a.set_value(n);
  else list.append_attribute("count") = n;
}

// A copy of `from` under `to`, each prefix it uses standing for what it stood for in the file; its
// elements of the namespace `to` holds by default (the written part's writer uses no prefix) are
// named without one.
pugi::xml_node CopyUnprefixed(pugi::xml_node to, pugi::xml_node from) {
  pugi::xml_node copy = CopyElementInto(to, from);
  const std::string main = NamespaceInScope(to, "");
  std::function<void(pugi::xml_node)> strip = [&](pugi::xml_node n) {
    const std::string prefix = QualifiedPrefix(n.name());
    // The prefix goes only where it and the default namespace both mean the main namespace at this
    // very element; otherwise dropping it would move the element to another namespace.
    if (!prefix.empty() && !main.empty() && NamespaceInScope(n, prefix) == main && NamespaceInScope(n, "") == main) {
      const std::string local = LocalName(n);
      n.set_name(local.c_str());
    }
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element) strip(c);
  };
  strip(copy);
  return copy;
}

// The element as text with its attributes sorted and its namespace prefixes left out.
void Canonical(pugi::xml_node n, std::string& out, std::initializer_list<const char*> skip = {}) {
  out += '<';
  out += LocalName(n);
  std::vector<std::pair<std::string, std::string>> attrs;
  for (pugi::xml_attribute a : n.attributes()) {
    if (std::strncmp(a.name(), "xmlns", 5) == 0) continue;
    bool skipped = false;
    for (const char* s : skip) skipped = skipped || std::strcmp(a.name(), s) == 0;
    if (!skipped) attrs.emplace_back(a.name(), a.value());
  }
  std::sort(attrs.begin(), attrs.end());
  for (const auto& [k, v] : attrs) out += " " + k + "=\"" + v + "\"";
  out += '>';
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_element) Canonical(c, out);
    else if (c.type() == pugi::node_pcdata) out += c.value();
  }
  out += "</>";
}

}  // namespace

// The ids are left out because they are positions within one file, and what they point to is
// written out instead. The apply flags are left out too, so formats differing only in those
// compare equal.
std::string StyleMerge::Signature(pugi::xml_node styles, pugi::xml_node xf) {
  std::string out;
  Canonical(xf, out, {"fontId", "fillId", "borderId", "numFmtId", "xfId", "applyFont", "applyFill", "applyBorder",
                      "applyNumberFormat", "applyAlignment", "applyProtection"});
  auto part = [&](const char* list, const char* item, const char* id) {
    out += '|';
    if (pugi::xml_node n = Nth(FirstChild(styles, list), item, xf.attribute(id).as_uint())) Canonical(n, out);
  };
  part("fonts", "font", "fontId");
  part("fills", "fill", "fillId");
  part("borders", "border", "borderId");
  const unsigned num_fmt = xf.attribute("numFmtId").as_uint();
  // A custom format is known by its code, not its id: id 170 in one file and 165 in the other,
  // both with code 0.000, each give 0:0.000. A built-in one such as 9 gives 9: alone.
  out += "|" + std::to_string(num_fmt < 164 ? num_fmt : 0) + ":";
  if (num_fmt >= 164)
    for (pugi::xml_node f : FirstChild(styles, "numFmts").children())
      if (f.attribute("numFmtId").as_uint() == num_fmt) out += f.attribute("formatCode").value();
  // The named style it is based on, by its name.
  const unsigned style = xf.attribute("xfId").as_uint();
  out += "|";
  for (pugi::xml_node s : FirstChild(styles, "cellStyles").children())
    if (s.attribute("xfId").as_uint() == style && style != 0) out += s.attribute("name").value();
  return out;
}

// A missing list is put before the first child that ranks after it: with fonts and borders
// present, fills goes before borders.
pugi::xml_node StyleMerge::WrittenList(const char* list) {
  if (pugi::xml_node n = FirstChild(written_, list)) return n;
  const int at = StylesOrderOf(list);
  pugi::xml_node before;
  for (pugi::xml_node c : written_.children())
    if (c.type() == pugi::node_element && StylesOrderOf(LocalName(c)) > at) {
      before = c;
      break;
    }
  pugi::xml_node made = before ? written_.insert_child_before(list, before) : written_.append_child(list);
  made.append_attribute("count") = 0;
  changed_ = true;
  return made;
}

// An index the file lacks maps to 0, and that answer is remembered as well.
unsigned StyleMerge::Append(const char* list, const char* item, unsigned index, std::map<unsigned, unsigned>& done) {
  if (auto it = done.find(index); it != done.end()) return it->second;
  pugi::xml_node from = Nth(FirstChild(source_, list), item, index);
  if (!from) return done[index] = 0;
  pugi::xml_node to = WrittenList(list);
  // Counted before the copy is added, so it is the index the copy will have.
  const unsigned at = CountOf(to, item);
  CopyUnprefixed(to, from);
  SetItemCount(to, item);
  changed_ = true;
  return done[index] = at;
}

// A code the written list already has keeps its written id; otherwise the new id is one above the
// highest, so with 164 and 165 taken it is 166. An id without a code in the file gives 0, the
// general format.
unsigned StyleMerge::NumberFormat(unsigned id) {
  if (id < 164) return id;  // the built-in formats are the same everywhere
  if (auto it = num_fmts_.find(id); it != num_fmts_.end()) return it->second;
  std::string code;
  for (pugi::xml_node f : FirstChild(source_, "numFmts").children())
    if (f.attribute("numFmtId").as_uint() == id) code = f.attribute("formatCode").value();
  if (code.empty()) return num_fmts_[id] = 0;
  pugi::xml_node list = WrittenList("numFmts");
  unsigned next = 164;
  for (pugi::xml_node f : list.children()) {
    if (code == f.attribute("formatCode").value()) return num_fmts_[id] = f.attribute("numFmtId").as_uint();
    next = std::max(next, f.attribute("numFmtId").as_uint() + 1);
  }
  pugi::xml_node f = list.append_child("numFmt");
  f.append_attribute("numFmtId") = next;
  f.append_attribute("formatCode") = code.c_str();
  SetItemCount(list, "numFmt");
  changed_ = true;
  return num_fmts_[id] = next;
}

// Must run once on each fresh copy, whose ids are still the file's; a second run would take
// written ids for file ids. Attributes the copy lacks stay absent.
void StyleMerge::RemapParts(pugi::xml_node xf) {
  if (pugi::xml_attribute a = xf.attribute("numFmtId")) a.set_value(NumberFormat(a.as_uint()));
  if (pugi::xml_attribute a = xf.attribute("fontId")) a.set_value(Append("fonts", "font", a.as_uint(), fonts_));
  if (pugi::xml_attribute a = xf.attribute("fillId")) a.set_value(Append("fills", "fill", a.as_uint(), fills_));
  if (pugi::xml_attribute a = xf.attribute("borderId")) a.set_value(Append("borders", "border", a.as_uint(), borders_));
}

unsigned StyleMerge::StyleFormat(unsigned index) {
  if (auto it = style_xfs_.find(index); it != style_xfs_.end()) return it->second;
  // The file's "Normal" is the written "Normal".
  if (index == 0) return style_xfs_[index] = 0;
  pugi::xml_node from = Nth(FirstChild(source_, "cellStyleXfs"), "xf", index);
  if (!from) return style_xfs_[index] = 0;
  pugi::xml_node list = WrittenList("cellStyleXfs");
  const unsigned at = CountOf(list, "xf");
  style_xfs_[index] = at;
  pugi::xml_node copy = CopyUnprefixed(list, from);
  RemapParts(copy);
  SetItemCount(list, "xf");
  changed_ = true;
  // The style's name comes with it, when the written styles have none of that name.
  for (pugi::xml_node s : FirstChild(source_, "cellStyles").children()) {
    if (s.attribute("xfId").as_uint() != index) continue;
    pugi::xml_node styles = WrittenList("cellStyles");
    bool named = false;
    for (pugi::xml_node w : styles.children())
      if (std::strcmp(w.attribute("name").value(), s.attribute("name").value()) == 0) named = true;
    if (named) continue;
    pugi::xml_node cs = CopyUnprefixed(styles, s);
    // The copied name still points at the file's index, so it is set to where the format now
    // stands.
    cs.attribute("xfId").set_value(at);
    SetItemCount(styles, "cellStyle");
  }
  return at;
}

unsigned StyleMerge::CellFormat(unsigned index) {
  if (index == 0) return 0;
  if (auto it = cell_xfs_.find(index); it != cell_xfs_.end()) return it->second;
  pugi::xml_node from = Nth(FirstChild(source_, "cellXfs"), "xf", index);
  if (!from) return cell_xfs_[index] = 0;
  // A format the written styles have already (a file this program saved) is that one: the same
  // index where it can be.
  if (!signatures_made_) {
    signatures_made_ = true;
    unsigned n = 0;
    for (pugi::xml_node xf : FirstChild(written_, "cellXfs").children()) {
      if (std::strcmp(LocalName(xf), "xf") != 0) continue;
      written_signatures_.push_back(Signature(written_, xf));
      written_by_signature_.emplace(written_signatures_.back(), n++);
    }
  }
  const std::string signature = Signature(source_, from);
  if (index < written_signatures_.size() && written_signatures_[index] == signature) return cell_xfs_[index] = index;
  if (auto same = written_by_signature_.equal_range(signature); same.first != same.second) {
    // The order of equal entries in the multimap is not defined, so the lowest index is taken to
    // make the result repeatable.
    unsigned best = same.first->second;
    for (auto it = same.first; it != same.second; ++it) best = std::min(best, it->second);
    return cell_xfs_[index] = best;
  }
  pugi::xml_node list = WrittenList("cellXfs");
  pugi::xml_node copy = CopyUnprefixed(list, from);
  RemapParts(copy);
  if (pugi::xml_attribute a = copy.attribute("xfId")) a.set_value(StyleFormat(a.as_uint()));
  // The copy is already in the list, hence the minus one: five formats become six with it, and its
  // index is 5.
  const unsigned at = CountOf(list, "xf") - 1;
  SetItemCount(list, "xf");
  changed_ = true;
  return cell_xfs_[index] = at;
}

// Goes through StyleFormat, which brings the name along with the format; a style whose format was
// carried over earlier is answered from the map and not added twice.
void StyleMerge::KeepNamedStyles() {
  std::set<std::string> written;
  for (pugi::xml_node w : FirstChild(written_, "cellStyles").children()) written.insert(w.attribute("name").value());
  for (pugi::xml_node s : FirstChild(source_, "cellStyles").children())
    if (!written.count(s.attribute("name").value())) StyleFormat(s.attribute("xfId").as_uint());
}

}  // namespace velantis
