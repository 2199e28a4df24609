/*
 * Copies elements between pugixml documents whose roots bind prefixes differently and checks that
 * names keep their meaning. One test prints the destination, parses it again and compares the flat
 * lists that ExpandedNames builds from the original and the copy. The other looks at the
 * destination tree directly, for prefixes that stand inside attribute values and so escape such a
 * comparison.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/xlsx/xlsx_xml_copy.h"

namespace velantis {
namespace {

// Every element's and attribute's expanded name ("{namespace}local") and value, in document order.
std::vector<std::string> ExpandedNames(pugi::xml_node n) {
  std::vector<std::string> out;
  // An unprefixed element takes the default namespace in scope, but an unprefixed attribute has
  // none. With xmlns="urn:d" in scope, <anchor x="1"> therefore gives "{urn:d}anchor" and
  // "@{}x=1".
  auto expand = [&](const char* name, bool element) {
    const std::string prefix = QualifiedPrefix(name);
    const char* colon = std::strchr(name, ':');
    const std::string ns = element || !prefix.empty() ? NamespaceInScope(n, prefix) : std::string();
    return "{" + ns + "}" + (colon ? colon + 1 : name);
  };
  out.push_back(expand(n.name(), true));
  for (pugi::xml_attribute a : n.attributes()) {
    const std::string name = a.name();
    // Declarations are left out because a correct copy may declare its prefixes in other places
    // than the original does.
    if (name == "xmlns" || name.rfind("xmlns:", 0) == 0) continue;
    out.push_back("@" + expand(a.name(), false) + "=" + a.value());
  }
  // Only element children are followed, so text nodes take no part in the comparison.
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element)
      for (std::string& s : ExpandedNames(c)) out.push_back(std::move(s));
  return out;
}

TEST(CopyElementInto, TheCopyMeansWhatTheOriginalMeantWhereverItGoes) {
  const struct {
    const char* what;
    const char* source;  // its root's first child is copied
    const char* destination;
  } kCases[] = {
      {"a default namespace into a prefixed part",
       R"(<wsDr xmlns="urn:d" xmlns:a="urn:a"><anchor><a:t a:x="1">text</a:t></anchor></wsDr>)",
       R"(<d:wsDr xmlns:d="urn:d" xmlns:a="urn:a"/>)"},
      {"no namespace into a part with a default one",
       R"(<xml xmlns:v="urn:v"><v:shape><div style="x"/></v:shape></xml>)", R"(<xml xmlns="urn:other" xmlns:v="urn:v"/>)"},
      {"a prefix the new place binds otherwise", R"(<r xmlns:a="urn:a"><a:e a:k="1"/></r>)",
       R"(<r xmlns:a="urn:something-else"/>)"},
      {"a prefix bound twice within the copy",
       R"(<r xmlns:p="urn:one"><p:e><p:f xmlns:p="urn:two"><p:g/></p:f><p:h/></p:e></r>)", R"(<r/>)"},
      {"a relationship attribute declared on the root only",
       R"(<r xmlns:r2="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:a="urn:a"><a:blip r2:embed="rId4"/></r>)",
       R"(<r xmlns:a="urn:a"/>)"},
      {"an attribute of a namespace declared on the root only, markup characters in its value",
       R"(<r xmlns:x="urn:x"><e x:foo="a&gt;b&lt;c&amp;d&quot;e"><x:f/></e></r>)", R"(<r xmlns:x="urn:other"/>)"},
  };
  for (const auto& c : kCases) {
    pugi::xml_document source, destination;
    ASSERT_TRUE(source.load_string(c.source)) << c.what;
    ASSERT_TRUE(destination.load_string(c.destination)) << c.what;
    // The original stays in its own tree, so its names still resolve through declarations on the
    // source root.
    const pugi::xml_node original = source.document_element().first_child();
    CopyElementInto(destination.document_element(), original);
    // As the part's text, read again.
    std::ostringstream text;
    // Raw format adds no indentation. Going through text also catches a copy that is right in
    // memory but prints as XML that cannot be read, or that reads differently.
    destination.save(text, "", pugi::format_raw);
    pugi::xml_document reread;
    ASSERT_TRUE(reread.load_string(text.str().c_str())) << c.what << ": " << text.str();
    // The destination roots start empty, so the first child read back is the copy.
    EXPECT_EQ(ExpandedNames(reread.document_element().first_child()), ExpandedNames(original)) << c.what << ": " << text.str();
  }
}

TEST(CopyElementInto, MarkupCompatibilityPrefixesStillResolve) {
  pugi::xml_document source, destination;
  ASSERT_TRUE(source.load_string(
      R"(<r xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:a14="urn:a14" xmlns:xr="urn:xr" mc:Ignorable="xr">)"
      R"(<mc:AlternateContent><mc:Choice Requires="a14"><e/></mc:Choice></mc:AlternateContent><c xr:uid="{1}"/></r>)"));
  ASSERT_TRUE(destination.load_string("<r/>"));
  // "a14" occurs only in the value of Requires, where no element or attribute name uses it, so the
  // copy must carry its declaration for that value's sake.
  pugi::xml_node alternate = CopyElementInto(destination.document_element(), source.document_element().first_child());
  EXPECT_EQ(NamespaceInScope(alternate.first_child(), "a14"), "urn:a14") << "the choice's requirement names a known prefix";
  // An attribute of a namespace the file let readers ignore: the new part lets them too.
  pugi::xml_node uid = CopyElementInto(destination.document_element(), source.document_element().last_child());
  // The destination began as a bare <r/>: both the Ignorable list and the declaration of its own
  // mc prefix must have been added to the root by the copy.
  pugi::xml_node root = destination.document_element();
  EXPECT_EQ(NamespaceInScope(uid, "xr"), "urn:xr");
  EXPECT_STREQ(root.attribute("mc:Ignorable").value(), "xr");
  EXPECT_STREQ(root.attribute("xmlns:mc").value(), "http://schemas.openxmlformats.org/markup-compatibility/2006");
  EXPECT_TRUE(NamesRelationship(uid, uid.attribute("xr:uid")) == false);
}

}  // namespace
}  // namespace velantis
