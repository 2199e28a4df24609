#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "host/xlsx/xlsx_xml_print.h"

namespace velantis {
namespace {

// What a tree holds in text, in a CDATA section and in a value is what a reader reads from the
// printed text: a carriage return there too (a reader takes the byte itself for a line feed).
TEST(XmlPrint, AReaderReadsWhatTheTreeHolds) {
  const struct {
    const char* what;
    pugi::xml_node_type type;  // of the element's one child
    const char* value;         // its text, or the element's attribute's value
  } cases[] = {
      {"text", pugi::node_pcdata, "a\rb\r\nc\n<![CDATA[\r"},
      {"a CDATA section", pugi::node_cdata, "\ra]]>b\r\nc\r"},
      {"a value", pugi::node_null, "a\rb\nc\td<![CDATA[\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("e");
    if (c.type == pugi::node_null) e.append_attribute("v") = c.value;
    else e.append_child(c.type).set_value(c.value);
    std::string element;
    AppendPrintedXml(element, e);
    for (const std::string& printed : {PrintedDocument(doc), element}) {
      pugi::xml_document back;
      ASSERT_TRUE(back.load_string(printed.c_str())) << printed;
      pugi::xml_node read = back.document_element();
      std::string text;
      for (pugi::xml_node k : read.children()) text += k.value();
      EXPECT_EQ(c.type == pugi::node_null ? std::string(read.attribute("v").value()) : text, c.value) << printed;
    }
  }
}

}  // namespace
}  // namespace velantis
