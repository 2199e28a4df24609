/*
 * Parses a part's text, then walks the finished tree once and empties the document again when its
 * elements nest too deep.
 */
#include "host/xlsx/xlsx_xml_depth.h"

namespace velantis {

namespace {

// pugixml walks the tree without recursion and counts the levels (0 for the root element).
struct DepthCheck : pugi::xml_tree_walker {
  bool too_deep = false;
  bool for_each(pugi::xml_node& n) override {
    // With the root at depth 0, an element at level 256 has depth 255 and passes; one at level 257
    // has depth 256, which ends the walk.
    if (n.type() == pugi::node_element && std::size_t(depth()) >= kMaxXmlDepth) too_deep = true;
    return !too_deep;
  }
};

}  // namespace

std::string PartXmlLoad::Why() const {
  if (too_deep) return "elements nest more than " + std::to_string(kMaxXmlDepth) + " levels deep";
  return parsed.description();
}

PartXmlLoad LoadPartXml(pugi::xml_document& doc, std::string_view text, unsigned options, pugi::xml_encoding encoding) {
  PartXmlLoad load;
  load.parsed = doc.load_buffer(text.data(), text.size(), options, encoding);
  if (!load.parsed) return load;
  DepthCheck check;
  doc.traverse(check);
  if (check.too_deep) {
    load.too_deep = true;
    doc.reset();
  }
  return load;
}

}  // namespace velantis
