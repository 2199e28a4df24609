#include "host/xlsx/xlsx_style_merge.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>

#include "host/xlsx/xlsx_package_names.h"

namespace velantis {

namespace {

// The children of a styleSheet in the order the file format places them.
constexpr const char* kStylesOrder[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                                        "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};

int OrderOf(std::string_view local) {
  for (std::size_t i = 0; i < std::size(kStylesOrder); ++i)
    if (local == kStylesOrder[i]) return int(i);
  return int(std::size(kStylesOrder));
}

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

void SetCount(pugi::xml_node list, const char* item) {
  const unsigned n = CountOf(list, item);
  if (pugi::xml_attribute a = list.attribute("count")) a.set_value(n);
  else list.append_attribute("count") = n;
}

// A copy of `from` under `to` without the prefix of the file's own writer (the written part
// uses the default namespace of the styles).
pugi::xml_node CopyUnprefixed(pugi::xml_node to, pugi::xml_node from) {
  pugi::xml_node copy = to.append_copy(from);
  std::function<void(pugi::xml_node)> strip = [&](pugi::xml_node n) {
    const char* colon = std::strchr(n.name(), ':');
    if (colon && std::strchr(from.name(), ':') && std::strncmp(n.name(), from.name(), std::size_t(colon - n.name())) == 0)
      n.set_name(colon + 1);
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element) strip(c);
  };
  strip(copy);
  return copy;
}

}  // namespace

pugi::xml_node StyleMerge::WrittenList(const char* list) {
  if (pugi::xml_node n = FirstChild(written_, list)) return n;
  const int at = OrderOf(list);
  pugi::xml_node before;
  for (pugi::xml_node c : written_.children())
    if (c.type() == pugi::node_element && OrderOf(LocalName(c)) > at) {
      before = c;
      break;
    }
  pugi::xml_node made = before ? written_.insert_child_before(list, before) : written_.append_child(list);
  made.append_attribute("count") = 0;
  changed_ = true;
  return made;
}

unsigned StyleMerge::Append(const char* list, const char* item, unsigned index, std::map<unsigned, unsigned>& done) {
  if (auto it = done.find(index); it != done.end()) return it->second;
  pugi::xml_node from = Nth(FirstChild(source_, list), item, index);
  if (!from) return done[index] = 0;
  pugi::xml_node to = WrittenList(list);
  const unsigned at = CountOf(to, item);
  CopyUnprefixed(to, from);
  SetCount(to, item);
  changed_ = true;
  return done[index] = at;
}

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
  SetCount(list, "numFmt");
  changed_ = true;
  return num_fmts_[id] = next;
}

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
  SetCount(list, "xf");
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
    cs.attribute("xfId").set_value(at);
    SetCount(styles, "cellStyle");
  }
  return at;
}

unsigned StyleMerge::CellFormat(unsigned index) {
  if (index == 0) return 0;
  if (auto it = cell_xfs_.find(index); it != cell_xfs_.end()) return it->second;
  pugi::xml_node from = Nth(FirstChild(source_, "cellXfs"), "xf", index);
  if (!from) return cell_xfs_[index] = 0;
  pugi::xml_node list = WrittenList("cellXfs");
  pugi::xml_node copy = CopyUnprefixed(list, from);
  RemapParts(copy);
  if (pugi::xml_attribute a = copy.attribute("xfId")) a.set_value(StyleFormat(a.as_uint()));
  const unsigned at = CountOf(list, "xf") - 1;
  SetCount(list, "xf");
  changed_ = true;
  return cell_xfs_[index] = at;
}

void StyleMerge::KeepNamedStyles() {
  std::set<std::string> written;
  for (pugi::xml_node w : FirstChild(written_, "cellStyles").children()) written.insert(w.attribute("name").value());
  for (pugi::xml_node s : FirstChild(source_, "cellStyles").children())
    if (!written.count(s.attribute("name").value())) StyleFormat(s.attribute("xfId").as_uint());
}

}  // namespace velantis
