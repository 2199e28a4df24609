#include "host/xlsx/xlsx_keep_page_settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/header_footer.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_sheet_order.h"
#include "host/xlsx/xlsx_xml_copy.h"

namespace velantis {

namespace {

// One element of the page or view settings and what of it the program writes from the model.
struct SettingsElement {
  const char* name;
  std::vector<std::string_view> programs_attributes;
  // Every child the element may hold, in the order the file format places them, and those of them
  // the program writes; the others are kept from the file.
  std::vector<std::string_view> child_order;
  std::vector<std::string_view> programs_children;
  // Made from the file's when the writer wrote none (none of its required attributes is the
  // program's).
  bool may_be_made;
};

const std::vector<SettingsElement>& SettingsElements() {
  static const std::vector<SettingsElement> elements = {
      {"printOptions", {"horizontalCentered", "verticalCentered"}, {}, {}, true},
      {"pageMargins", {"left", "right", "top", "bottom"}, {}, {}, false},
      {"pageSetup", {"orientation", "scale", "fitToWidth", "fitToHeight", "paperSize"}, {}, {}, true},
      {"headerFooter",
       {},
       {"oddHeader", "oddFooter", "evenHeader", "evenFooter", "firstHeader", "firstFooter"},
       {"oddHeader", "oddFooter"},
       true},
  };
  return elements;
}

const SettingsElement kSheetView = {
    "sheetView", {"showGridLines", "zoomScale", "zoomScaleNormal", "tabSelected", "workbookViewId"}, {}, {}, false};

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

int RankIn(const std::vector<std::string_view>& order, std::string_view name) {
  auto it = std::find(order.begin(), order.end(), name);
  return it == order.end() ? -1 : int(it - order.begin());
}

// `local` with the namespace prefix of `like` ("x:headerFooter" beside "x:worksheet").
std::string SameNamespaceName(pugi::xml_node like, const char* local) {
  const std::string prefix = QualifiedPrefix(like.name());
  return prefix.empty() ? std::string(local) : prefix + ":" + local;
}

// A new child element of `parent` named `local`, before the first child that `rank` places after
// it (children `rank` does not know are passed over).
template <typename Rank>
pugi::xml_node AddInPlace(pugi::xml_node parent, const char* local, Rank rank) {
  const int at = rank(local);
  const std::string name = SameNamespaceName(parent, local);
  for (pugi::xml_node c : parent.children()) {
    if (c.type() != pugi::node_element) continue;
    if (rank(LocalName(c)) > at) return parent.insert_child_before(name.c_str(), c);
  }
  return parent.append_child(name.c_str());
}

// An attribute that means the same in the written part: one of no namespace, or of XML's own
// ("xml:space"); namespace declarations and other namespaces' attributes are not.
bool Transferable(std::string_view name) {
  if (name == "xmlns") return false;
  return name.find(':') == std::string_view::npos || name.rfind("xml:", 0) == 0;
}

// A copy of `from` (an element and what it holds) into `to`, its elements named in the namespace
// prefix of `to`.
void CopyContent(pugi::xml_node from, pugi::xml_node to) {
  for (pugi::xml_attribute a : from.attributes())
    if (Transferable(a.name())) to.append_attribute(a.name()) = a.value();
  for (pugi::xml_node c : from.children()) {
    if (c.type() == pugi::node_element) {
      const std::string name = SameNamespaceName(to, LocalName(c));
      CopyContent(c, to.append_child(name.c_str()));
    } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      to.append_child(c.type()).set_value(c.value());
    }
  }
}

// A custom paper's size belongs to the paper size: kept only where the program keeps the file's.
bool PaperOfTheFile(pugi::xml_node source, pugi::xml_node written) {
  return std::strcmp(source.attribute("paperSize").value(), written.attribute("paperSize").value()) == 0;
}

// Gives `written` the attributes and children of `source` that are not the program's.
void Complete(const SettingsElement& e, pugi::xml_node source, pugi::xml_node written) {
  for (pugi::xml_attribute a : source.attributes()) {
    const std::string_view name = a.name();
    if (!Transferable(name) || Contains(e.programs_attributes, name)) continue;
    if ((name == "paperHeight" || name == "paperWidth") && !PaperOfTheFile(source, written)) continue;
    pugi::xml_attribute have = written.attribute(a.name());
    if (!have) have = written.append_attribute(a.name());
    have.set_value(a.value());
  }
  for (pugi::xml_node c : source.children()) {
    if (c.type() != pugi::node_element) continue;
    const char* local = LocalName(c);
    if (RankIn(e.child_order, local) < 0 || Contains(e.programs_children, local) || FirstChild(written, local)) continue;
    CopyContent(c, AddInPlace(written, local, [&](std::string_view n) { return RankIn(e.child_order, n); }));
  }
}

// A header or footer whose three parts the program left as they were is written as the file
// held it: its codes, the order of its parts and its length as they were.
void KeepUnchangedHeaderFooter(const SettingsElement& e, pugi::xml_node source, pugi::xml_node written) {
  for (const char* local : {"oddHeader", "oddFooter"}) {
    pugi::xml_node theirs = FirstChild(source, local);
    if (!theirs) continue;
    pugi::xml_node mine = FirstChild(written, local);
    if (SplitHeaderFooter(theirs.text().get()) != SplitHeaderFooter(mine.text().get())) continue;
    if (mine) written.remove_child(mine);
    CopyContent(theirs, AddInPlace(written, local, [&](std::string_view n) { return RankIn(e.child_order, n); }));
  }
}

}  // namespace

void KeepPageSettings(pugi::xml_node source_sheet, pugi::xml_node written_sheet) {
  if (!source_sheet || !written_sheet) return;
  for (const SettingsElement& e : SettingsElements()) {
    pugi::xml_node source = FirstChild(source_sheet, e.name);
    if (!source) continue;
    pugi::xml_node written = FirstChild(written_sheet, e.name);
    const bool made = !written;
    if (made) {
      if (!e.may_be_made) continue;
      written = AddInPlace(written_sheet, e.name, WorksheetChildRank);
    }
    Complete(e, source, written);
    if (std::strcmp(e.name, "headerFooter") == 0) KeepUnchangedHeaderFooter(e, source, written);
    // Nothing of the file's beyond the program's own: no element of it either.
    if (made && !written.first_attribute() && !written.first_child()) written_sheet.remove_child(written);
  }
  pugi::xml_node source_view = FirstChild(FirstChild(source_sheet, "sheetViews"), "sheetView");
  pugi::xml_node written_view = FirstChild(FirstChild(written_sheet, "sheetViews"), "sheetView");
  if (source_view && written_view) Complete(kSheetView, source_view, written_view);
}

}  // namespace velantis
