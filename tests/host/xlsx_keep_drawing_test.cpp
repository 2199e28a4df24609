/*
 * Checks how a drawing freshly written by the program is merged with the one the file held before,
 * and which anchors count as read by the model. The merge tests build a Kept, which parses both
 * drawings, runs KeepUsersAnchors on them with a counting callback, then saves and parses the
 * result again; the tests look at that second parse and at the counts. Names are compared by
 * namespace and local part, since the two drawings use different prefixes for the same namespaces.
 * The ModelReadsAnchor test stands apart and builds its own small drawings and parts.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/xlsx/xlsx_keep_drawing.h"

namespace velantis {
namespace {

// The namespace is what marks an attribute as a relationship id here: the writer's text binds it
// to "r" and the source to "rel", so the prefix alone would not do.
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The drawing as the writer wrote it: the program's picture and chart, named by the post pass.
const char* kWritten = R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">
<xdr:twoCellAnchor editAs="oneCell"><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="WindRose.png" descr="WindRose.png"/><xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr>
<xdr:blipFill><a:blip xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>
<xdr:spPr><a:xfrm><a:off x="100" y="200"/><a:ext cx="300" cy="400"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>
<xdr:twoCellAnchor editAs="oneCell"><xdr:from><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>12</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>16</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>
<xdr:graphicFrame macro=""><xdr:nvGraphicFramePr><xdr:cNvPr id="3" name="Power curve" descr="Power curve"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm>
<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:id="rId2"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>
</xdr:wsDr>)";

// The drawing as the file held it: the program's picture (cropped, linked and described by the
// user, with an SVG original) and chart, a drop-down, and what the user made. The namespaces
// are declared on the root only, some under other prefixes than the writer's.
const char* kSource = R"(<wsDr xmlns="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:d="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" xmlns:asvg="http://schemas.microsoft.com/office/drawing/2016/SVG/main">
<twoCellAnchor><from><col>1</col><colOff>0</colOff><row>1</row><rowOff>0</rowOff></from><to><col>4</col><colOff>0</colOff><row>9</row><rowOff>0</rowOff></to>
<pic><nvPicPr><cNvPr id="7" name="WindRose.png" descr="Wind rose of mast 1" title="Rose"><d:hlinkClick rel:id="rId20"/></cNvPr><cNvPicPr/></nvPicPr>
<blipFill><d:blip rel:embed="rId21" cstate="print"><d:alphaModFix amt="80000"/><d:extLst><d:ext uri="{96DAC541-7B7A-43D3-8B79-37D633B846F1}"><asvg:svgBlip rel:embed="rId22"/></d:ext></d:extLst></d:blip><d:srcRect l="1000" t="2000"/><d:stretch><d:fillRect/></d:stretch></blipFill>
<spPr><d:xfrm rot="5400000"><d:off x="1" y="2"/><d:ext cx="3" cy="4"/></d:xfrm><d:prstGeom prst="ellipse"><d:avLst/></d:prstGeom><d:ln w="19050"><d:solidFill><d:srgbClr val="FF0000"/></d:solidFill></d:ln></spPr></pic><clientData/></twoCellAnchor>
<twoCellAnchor editAs="oneCell"><from><col>6</col><colOff>0</colOff><row>1</row><rowOff>0</rowOff></from><to><col>12</col><colOff>0</colOff><row>16</row><rowOff>0</rowOff></to>
<graphicFrame macro=""><nvGraphicFramePr><cNvPr id="8" name="Power curve"/><cNvGraphicFramePr/></nvGraphicFramePr><xfrm><d:off x="0" y="0"/><d:ext cx="0" cy="0"/></xfrm>
<d:graphic><d:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart rel:id="rId23"/></d:graphicData></d:graphic></graphicFrame><clientData/></twoCellAnchor>
<mc:AlternateContent><mc:Choice Requires="a14"><twoCellAnchor editAs="oneCell"><from><col>2</col><colOff>0</colOff><row>19</row><rowOff>0</rowOff></from><to><col>4</col><colOff>0</colOff><row>20</row><rowOff>0</rowOff></to>
<sp macro="" textlink=""><nvSpPr><cNvPr id="1025" name="Drop Down 4" hidden="1"><d:extLst><d:ext uri="{63B3BB69-23CF-44E3-9099-C40C66FF867C}"><a14:compatExt spid="_x0000_s1025"/></d:ext></d:extLst></cNvPr><cNvSpPr/></nvSpPr><spPr/></sp><clientData/></twoCellAnchor></mc:Choice><mc:Fallback/></mc:AlternateContent>
<twoCellAnchor><from><col>14</col><colOff>0</colOff><row>2</row><rowOff>0</rowOff></from><to><col>16</col><colOff>0</colOff><row>5</row><rowOff>0</rowOff></to>
<sp macro="" textlink=""><nvSpPr><cNvPr id="2" name="Rectangle 1"/><cNvSpPr/></nvSpPr><spPr><d:xfrm><d:off x="1" y="1"/><d:ext cx="2" cy="2"/></d:xfrm><d:prstGeom prst="rect"><d:avLst/></d:prstGeom><d:solidFill><d:srgbClr val="4472C4"/></d:solidFill></spPr></sp><clientData/></twoCellAnchor>
<oneCellAnchor><from><col>14</col><colOff>0</colOff><row>7</row><rowOff>0</rowOff></from><ext cx="900000" cy="300000"/>
<sp macro="" textlink=""><nvSpPr><cNvPr id="3" name="TextBox 2"><d:hlinkClick rel:id=""/></cNvPr><cNvSpPr txBox="1"/></nvSpPr><spPr><d:prstGeom prst="rect"><d:avLst/></d:prstGeom></spPr><txBody><d:bodyPr wrap="square"/><d:lstStyle/><d:p><d:r><d:rPr lang="en-GB" b="1"/><d:t>Mast 2 moved in May</d:t></d:r></d:p></txBody></sp><clientData/></oneCellAnchor>
<twoCellAnchor editAs="absolute"><from><col>14</col><colOff>0</colOff><row>10</row><rowOff>0</rowOff></from><to><col>17</col><colOff>0</colOff><row>14</row><rowOff>0</rowOff></to>
<pic><nvPicPr><cNvPr id="4" name="Picture 3" descr="The mast from the south"><d:hlinkClick rel:id="rId24" tooltip="Site photos"/></cNvPr><cNvPicPr><d:picLocks noChangeAspect="1"/></cNvPicPr></nvPicPr><blipFill><d:blip rel:embed="rId25"/><d:srcRect l="5000" r="7000"/><d:stretch><d:fillRect/></d:stretch></blipFill><spPr><d:prstGeom prst="rect"><d:avLst/></d:prstGeom></spPr></pic><clientData/></twoCellAnchor>
<absoluteAnchor><pos x="0" y="5000000"/><ext cx="3000000" cy="2000000"/>
<graphicFrame macro=""><nvGraphicFramePr><cNvPr id="5" name="Chart 4"/><cNvGraphicFramePr/></nvGraphicFramePr><xfrm><d:off x="0" y="0"/><d:ext cx="0" cy="0"/></xfrm><d:graphic><d:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart rel:id="rId26"/></d:graphicData></d:graphic></graphicFrame><clientData/></absoluteAnchor>
<twoCellAnchor><from><col>18</col><colOff>0</colOff><row>2</row><rowOff>0</rowOff></from><to><col>24</col><colOff>0</colOff><row>12</row><rowOff>0</rowOff></to>
<graphicFrame macro=""><nvGraphicFramePr><cNvPr id="6" name="Diagram 5"/><cNvGraphicFramePr/></nvGraphicFramePr><xfrm><d:off x="0" y="0"/><d:ext cx="0" cy="0"/></xfrm><d:graphic><d:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/diagram"><dgm:relIds rel:dm="rId27" rel:lo="rId28" rel:qs="rId29" rel:cs="rId30"/></d:graphicData></d:graphic></graphicFrame><clientData/></twoCellAnchor>
<twoCellAnchor><from><col>18</col><colOff>0</colOff><row>14</row><rowOff>0</rowOff></from><to><col>22</col><colOff>0</colOff><row>18</row><rowOff>0</rowOff></to>
<grpSp><nvGrpSpPr><cNvPr id="9" name="Group 8"/><cNvGrpSpPr/></nvGrpSpPr><grpSpPr/>
<sp macro="" textlink=""><nvSpPr><cNvPr id="10" name="Oval 9"/><cNvSpPr/></nvSpPr><spPr><d:prstGeom prst="ellipse"><d:avLst/></d:prstGeom></spPr></sp>
<sp macro="" textlink=""><nvSpPr><cNvPr id="11" name="Oval 10"/><cNvSpPr/></nvSpPr><spPr><d:prstGeom prst="ellipse"><d:avLst/></d:prstGeom></spPr></sp>
<cxnSp macro=""><nvCxnSpPr><cNvPr id="12" name="Straight Connector 11"/><cNvCxnSpPr><d:stCxn id="10" idx="6"/><d:endCxn id="11" idx="2"/></cNvCxnSpPr></nvCxnSpPr><spPr><d:prstGeom prst="line"><d:avLst/></d:prstGeom></spPr></cxnSp></grpSp><clientData/></twoCellAnchor>
<mc:AlternateContent><mc:Choice Requires="a14"><twoCellAnchor><from><col>0</col><colOff>0</colOff><row>30</row><rowOff>0</rowOff></from><to><col>2</col><colOff>0</colOff><row>33</row><rowOff>0</rowOff></to>
<sp macro="" textlink=""><nvSpPr><cNvPr id="13" name="Cloud 12"/><cNvSpPr/></nvSpPr><spPr><d:prstGeom prst="cloud"><d:avLst/></d:prstGeom><d:extLst><d:ext uri="{909E8E84-426E-40DD-AFC4-6F175D3DCCD1}"><a14:hiddenFill><d:noFill/></a14:hiddenFill></d:ext></d:extLst></spPr></sp><clientData/></twoCellAnchor></mc:Choice>
<mc:Fallback><twoCellAnchor><from><col>0</col><colOff>0</colOff><row>30</row><rowOff>0</rowOff></from><to><col>2</col><colOff>0</colOff><row>33</row><rowOff>0</rowOff></to>
<sp macro="" textlink=""><nvSpPr><cNvPr id="13" name="Cloud 12"/><cNvSpPr/></nvSpPr><spPr><d:prstGeom prst="cloud"><d:avLst/></d:prstGeom></spPr></sp><clientData/></twoCellAnchor></mc:Fallback></mc:AlternateContent>
<twoCellAnchor><from><col>0</col><colOff>0</colOff><row>40</row><rowOff>0</rowOff></from><to><col>2</col><colOff>0</colOff><row>43</row><rowOff>0</rowOff></to>
<pic><nvPicPr><cNvPr id="14" name="Picture 13"/><cNvPicPr/></nvPicPr><blipFill><d:blip rel:embed="rId31"/><d:stretch><d:fillRect/></d:stretch></blipFill><spPr/></pic><clientData/></twoCellAnchor>
</wsDr>)";

// The callback the carry-through gives: a new id per source id ("w" before it), none for rId31
// (a part the source lacks); it counts its calls.
struct FakeCarry {
  // Counts per source id, so a test can tell an id asked for once from one asked for twice or not
  // at all. Reading a count with [] adds an entry of 0 for an id that was never asked for.
  std::map<std::string, int> calls;
  // The count goes up before the answer is chosen, so rId31 is counted although it gets an empty
  // string. "rId24" gives "wrId24", which cannot be mistaken for an id of either drawing.
  std::string operator()(const std::string& id) {
    ++calls[id];
    return id == "rId31" ? std::string() : "w" + id;
  }
};

// One run of the merge, done wholly in the constructor. The source stays beside the result for
// comparison, and the callback's counts remain readable after the run.
struct Kept {
  pugi::xml_document source, written;
  FakeCarry carry;
  // Without arguments the model holds nothing by the predicate and the written drawing has the
  // picture and the chart. The checks are EXPECT because gtest's ASSERT returns from the function
  // and cannot be used in a constructor.
  explicit Kept(const HeldByModel& held = {}, const char* written_text = kWritten) {
    EXPECT_TRUE(source.load_string(kSource));
    EXPECT_TRUE(written.load_string(written_text));
    // The merge changes `written` in place. The callback is wrapped in a lambda over `this` so
    // that the calls are counted in the member `carry`; a FakeCarry passed by value would count in
    // a copy.
    KeepUsersAnchors(source.document_element(), written.document_element(),
                     [this](const std::string& id) { return carry(id); }, held);
    // What goes into the package is the text: read it back as another program would.
    std::ostringstream text;
    // Raw format adds no indents or line breaks, so the text holds just what the merged tree
    // holds.
    written.save(text, "", pugi::format_raw);
    EXPECT_TRUE(reread.load_string(text.str().c_str()));
  }
  // Declared after the constructor but initialised before its body runs, like the other members,
  // so the body may load into it. A prefix left without a declaration in the saved text shows up
  // here, as NsAt then finds no namespace for it.
  pugi::xml_document reread;
};

// Returns a pointer into `name`, not a copy, so it is valid only as long as the node's name is.
// "xdr:pic" gives "pic", and a name without a colon comes back whole.
const char* LocalOf(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// "rel:embed" gives "rel"; a name without a colon gives an empty prefix, which NsAt takes as the
// default namespace.
std::string PrefixOf(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? std::string(name, colon) : std::string();
}

// pugixml does not resolve namespaces, so the declaration is looked up by hand: from the node
// outwards, the nearest one wins, as XML scoping has it.
std::string NsAt(pugi::xml_node n, const std::string& prefix) {
  const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  // The document node above the root is not an element, so the walk ends there.
  for (; n && n.type() == pugi::node_element; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  // Empty also means that the prefix is declared nowhere, so an undeclared prefix never equals a
  // real namespace.
  return {};
}

// An element's expanded name ("{namespace}local").
std::string Expanded(pugi::xml_node n) { return "{" + NsAt(n, PrefixOf(n.name())) + "}" + LocalOf(n.name()); }

// Judges by the namespace of the attribute and not by its name: "r:id" and "rel:embed" qualify,
// while the plain "id" of a cNvPr does not.
bool IsRelationshipId(pugi::xml_node n, pugi::xml_attribute a) {
  const std::string prefix = PrefixOf(a.name());
  // An attribute without a prefix belongs to no namespace, even where a default one is declared,
  // so it is ruled out before the lookup. A declaration such as "xmlns:r" is ruled out as well,
  // since its "prefix" is only the keyword.
  return !prefix.empty() && prefix != "xmlns" && NsAt(n, prefix) == kRelNs;
}

// The object names of the anchors (and AlternateContent around one) of a drawing, in order.
std::vector<std::string> ObjectNames(pugi::xml_node root) {
  // One entry per child of the root, so the size of the list is also the number of anchors. A
  // child without a cNvPr would add an empty name rather than be skipped.
  std::vector<std::string> out;
  for (pugi::xml_node anchor : root.children()) {
    // The search is depth first and stops at the first match. A group therefore gives its own name
    // and not that of an oval inside it, and an AlternateContent gives the name in its Choice,
    // which stands before the Fallback.
    pugi::xml_node props = anchor.find_node([](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), "cNvPr") == 0; });
    out.push_back(props.attribute("name").value());
  }
  return out;
}

// Gives the root's child, which for "Cloud 12" is the whole AlternateContent with both of its
// branches. With no match the node is null, and callers test for that.
pugi::xml_node AnchorNamed(pugi::xml_node root, const std::string& name) {
  for (pugi::xml_node anchor : root.children()) {
    pugi::xml_node props = anchor.find_node([](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), "cNvPr") == 0; });
    if (name == props.attribute("name").value()) return anchor;
  }
  return {};
}

// Compares a kept anchor with its source, element by element in expanded names: every attribute
// (by namespace and local name) and text the same, but relationship ids carried and object ids
// renumbered (collected in `ids`, old -> new).
void ExpectSameBut(pugi::xml_node source, pugi::xml_node kept, std::map<unsigned, std::set<unsigned>>& ids,
                   const std::string& where) {
  // An ASSERT leaves only this call of the recursion; the caller goes on with the next sibling.
  ASSERT_EQ(Expanded(source), Expanded(kept)) << where;
  std::map<std::string, std::string> a, b;
  // Builds a map from "{namespace}local" to value, so neither the order of the attributes nor
  // their prefixes matter. With `carry` set, the source's relationship ids are turned into what
  // FakeCarry gives for them, so the two maps can be compared directly.
  auto attributes = [](pugi::xml_node n, std::map<std::string, std::string>& out, bool carry) {
    for (pugi::xml_attribute x : n.attributes()) {
      const std::string name = x.name();
      // Declarations may stand at other elements in the kept copy than in the source, where they
      // are all on the root, so they are no difference in content.
      if (name == "xmlns" || name.rfind("xmlns:", 0) == 0) continue;
      const std::string prefix = PrefixOf(x.name());
      std::string value = x.value();
      // An empty id is not carried: the text box's `rel:id=""` must be empty in the copy too, not
      // "w".
      if (carry && IsRelationshipId(n, x) && !value.empty()) value = "w" + value;
      // Unlike an element, an attribute without a prefix does not take the default namespace, so
      // it is keyed "{}id" while a relationship id has the namespace in its key.
      out["{" + (prefix.empty() ? std::string() : NsAt(n, prefix)) + "}" + LocalOf(x.name())] = value;
    }
  };
  attributes(source, a, true);
  attributes(kept, b, false);
  // Object ids are expected to change, so they are recorded for the caller to judge and taken out
  // of the comparison. Only "{}id" goes; the other attributes, such as name, descr and hidden,
  // must still match.
  if (std::strcmp(LocalOf(source.name()), "cNvPr") == 0) {
    ids[source.attribute("id").as_uint()].insert(kept.attribute("id").as_uint());
    a.erase("{}id");
    b.erase("{}id");
  }
  // A connector's ends name objects by id and so change with the renumbering. The caller checks
  // them against the recorded ids; the `idx` of the connection point is still compared here.
  if (std::strcmp(LocalOf(source.name()), "stCxn") == 0 || std::strcmp(LocalOf(source.name()), "endCxn") == 0) {
    a.erase("{}id");
    b.erase("{}id");
  }
  EXPECT_EQ(a, b) << where << " " << source.name();
  // The text is compared at the parent, so the child loop below has to descend only into elements.
  EXPECT_STREQ(source.text().get(), kept.text().get()) << where;
  // Both child lists are walked in step, which makes order part of the comparison: two swapped
  // children fail on their names.
  pugi::xml_node k = kept.first_child();
  for (pugi::xml_node s = source.first_child(); s; s = s.next_sibling(), k = k.next_sibling()) {
    ASSERT_TRUE(k) << where << ": a child of " << source.name() << " is missing";
    if (s.type() == pugi::node_element) ExpectSameBut(s, k, ids, where);
  }
  // After the loop `k` has moved once for each source child, so anything left in it was added by
  // the merge.
  EXPECT_FALSE(k) << where << ": " << kept.name() << " has a child more";
}

// Goes through the kinds one by one, filling `ids` and `carried` on the way. The checks after the
// loop cover all the anchors together and need it to have run to its end.
TEST(KeepUsersAnchors, KeepsEveryAnchorTheProgramDoesNotWriteWholeWithItsRelationshipsCarried) {
  Kept k;
  const pugi::xml_node source = k.source.document_element(), written = k.reread.document_element();
  // Each kind the user makes, by its name in the source, with the relationship ids it holds.
  const struct {
    const char* name;
    // The ids the callback must be asked for exactly once each.
    std::set<std::string> rel_ids;
  } kCases[] = {
      {"Rectangle 1", {}},
      {"TextBox 2", {}},  // an empty link id (a macro's) stays empty
      {"Picture 3", {"rId24", "rId25"}},  // a JPEG with crop, alt text, a link and "don't move or size"
      {"Chart 4", {"rId26"}},            // the user's chart, at an absolute place
      {"Diagram 5", {"rId27", "rId28", "rId29", "rId30"}},  // SmartArt: data, layout, style, colours
      {"Group 8", {}},                                      // a group with a connector
      {"Cloud 12", {}},                                     // alternate content of a newer version
  };
  std::map<unsigned, std::set<unsigned>> ids;
  std::set<std::string> carried;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    pugi::xml_node from = AnchorNamed(source, c.name);
    pugi::xml_node kept = AnchorNamed(written, c.name);
    ASSERT_TRUE(from);
    ASSERT_TRUE(kept) << "the anchor is gone";
    ExpectSameBut(from, kept, ids, c.name);
    for (const std::string& id : c.rel_ids) {
      EXPECT_EQ(k.carry.calls[id], 1) << id;
      carried.insert(id);
    }
  }
  // Nothing else was carried but the form of the program's picture.
  std::set<std::string> others;
  // An empty id passed to the callback would turn up here too, as "" is in no case's list.
  for (const auto& [id, n] : k.carry.calls)
    if (!carried.count(id)) others.insert(id);
  // rId20 is the link and rId22 the SVG original of the program's picture. rId31 was asked for and
  // refused, which is why its picture is dropped.
  EXPECT_EQ(others, (std::set<std::string>{"rId20", "rId22", "rId31"}));
  // The kept objects' ids follow the written ones (2 and 3), each source id one new id, the
  // choice and fallback of the cloud alike, all distinct.
  std::set<unsigned> all;
  // The source numbers its objects without regard to the writer's: "Rectangle 1" has id 2 there,
  // which the written picture already uses, so keeping the old ids would give duplicates.
  for (const auto& [old, now] : ids) {
    // Id 13 occurs in both branches of the cloud. Two different new ids for it would make the set
    // hold two.
    EXPECT_EQ(now.size(), 1u) << old;
    for (unsigned n : now) {
      EXPECT_GT(n, 3u) << old;
      EXPECT_TRUE(all.insert(n).second) << old;
    }
  }
  // The connector joins the new ids of its ovals.
  pugi::xml_node group = AnchorNamed(written, "Group 8");
  auto find = [&](const char* local) {
    return group.find_node([&](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), local) == 0; });
  };
  // In the source the connector runs from oval 10 to oval 11. Both entries of `ids` were filled
  // when the group was compared in the loop above.
  EXPECT_EQ(find("stCxn").attribute("id").as_uint(), *ids[10].begin());
  EXPECT_EQ(find("endCxn").attribute("id").as_uint(), *ids[11].begin());
}

TEST(KeepUsersAnchors, LeavesTheProgramsObjectsOnceAndDropsWhatCannotComeAlong) {
  Kept k;
  const std::vector<std::string> names = ObjectNames(k.reread.document_element());
  // The program's picture and chart stay where the writer put them, once; the drop-down (a form
  // control) is not copied; the picture whose part cannot be carried is left out.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "WindRose.png");
  EXPECT_EQ(names[1], "Power curve");
  EXPECT_EQ(std::count(names.begin(), names.end(), "WindRose.png"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Power curve"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Drop Down 4"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Picture 13"), 0);
  // The source has eleven anchors. Without the drop-down and "Picture 13" nine remain: the
  // program's two and the user's seven.
  EXPECT_EQ(names.size(), 9u);
  EXPECT_EQ(k.carry.calls["rId23"], 0) << "the program's chart part is the writer's";
  EXPECT_EQ(k.carry.calls["rId21"], 0) << "the program's picture is the writer's";
  // The markup compatibility of the kept cloud still resolves its prefix.
  pugi::xml_node cloud = AnchorNamed(k.reread.document_element(), "Cloud 12");
  // The cloud is an mc:AlternateContent, so its first child is the mc:Choice.
  pugi::xml_node choice = cloud.first_child();
  // Requires holds the prefix "a14" as a value. The comparison of names cannot show whether it
  // still resolves, so it is looked up from the element that bears it.
  EXPECT_EQ(NsAt(choice, choice.attribute("Requires").value()), "http://schemas.microsoft.com/office/drawing/2010/main");
}

// The picture mixes both drawings: id, embedded part and position come from the writer, while alt
// text, title, link, effects, crop, shape, outline and rotation come from the source.
TEST(KeepUsersAnchors, TheProgramsPictureTakesTheFormTheFileGaveIt) {
  Kept k;
  pugi::xml_node anchor = AnchorNamed(k.reread.document_element(), "WindRose.png");
  auto find = [&](const char* local) {
    return anchor.find_node([&](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), local) == 0; });
  };
  // The writer gave "oneCell" and the source anchor has no editAs, so the attribute must be
  // removed and not merely left alone.
  EXPECT_FALSE(anchor.attribute("editAs")) << "the file's anchor moves and sizes with the cells";
  pugi::xml_node props = find("cNvPr");
  EXPECT_STREQ(props.attribute("descr").value(), "Wind rose of mast 1");
  EXPECT_STREQ(props.attribute("title").value(), "Rose");
  // The source calls this object 7; the writer's 2 stays.
  EXPECT_EQ(props.attribute("id").as_uint(), 2u);
  pugi::xml_node link = find("hlinkClick");
  ASSERT_TRUE(link);
  EXPECT_EQ(Expanded(link), "{http://schemas.openxmlformats.org/drawingml/2006/main}hlinkClick");
  // Either prefix is accepted, since only the namespace matters and the line before has checked
  // the element. The value is the carried form of rId20.
  EXPECT_STREQ(link.attribute("r:id") ? link.attribute("r:id").value() : link.attribute("rel:id").value(), "wrId20");
  pugi::xml_node blip = find("blip");
  EXPECT_STREQ(blip.attribute("r:embed").value(), "rId1") << "the picture is the writer's";
  EXPECT_TRUE(find("alphaModFix"));
  pugi::xml_node svg = find("svgBlip");
  ASSERT_TRUE(svg);
  EXPECT_EQ(Expanded(svg), "{http://schemas.microsoft.com/office/drawing/2016/SVG/main}svgBlip");
  int svg_ids = 0;
  for (pugi::xml_attribute a : svg.attributes()) {
    // Passes over other attributes, such as a namespace declaration that the copy may have brought
    // with it.
    if (!IsRelationshipId(svg, a)) continue;
    EXPECT_STREQ(a.value(), "wrId22");
    ++svg_ids;
  }
  // Without this count the loop would pass on an svgBlip that had lost its id.
  EXPECT_EQ(svg_ids, 1);
  pugi::xml_node crop = find("srcRect");
  ASSERT_TRUE(crop);
  EXPECT_STREQ(crop.attribute("l").value(), "1000");
  // The written blipFill holds a blip and then a stretch. The schema's order is blip, srcRect,
  // stretch, so the crop has to go between them; appended at the end it would have no next
  // sibling.
  EXPECT_STREQ(crop.next_sibling().name(), "a:stretch") << "the crop goes where the schema puts it";
  EXPECT_STREQ(find("prstGeom").attribute("prst").value(), "ellipse");
  EXPECT_STREQ(find("ln").attribute("w").value(), "19050");
  pugi::xml_node xfrm = find("xfrm");
  EXPECT_STREQ(xfrm.attribute("rot").value(), "5400000");
  // The source's offset is 1 and the writer's is 100, so the rotation is taken into the writer's
  // xfrm without replacing its children.
  EXPECT_STREQ(xfrm.child("a:off").attribute("x").value(), "100") << "the place stays the writer's";
  // The program's chart keeps its part but no alternative text the file did not give it.
  pugi::xml_node chart = AnchorNamed(k.reread.document_element(), "Power curve");
  EXPECT_STREQ(chart.attribute("editAs").value(), "oneCell");
  // The writer put "Power curve" as the description, but the source has none, so it is taken out
  // again.
  EXPECT_FALSE(chart.find_node([](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), "cNvPr") == 0; }).attribute("descr"));
}

TEST(KeepUsersAnchors, AnAnchorTheModelHeldIsNotBroughtBackWhenTheCommandDeletedIt) {
  // The model held "Picture 3" and "Chart 4" (as if the reader had taken them) and a command
  // deleted them: the writer did not write them and they stay gone.
  Kept k([](pugi::xml_node anchor) {
    // The search covers the whole anchor, so it finds the name whatever kind of object the anchor
    // holds.
    const pugi::xml_node props = anchor.find_node([](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), "cNvPr") == 0; });
    const std::string name = props.attribute("name").value();
    return name == "Picture 3" || name == "Chart 4";
  });
  const std::vector<std::string> names = ObjectNames(k.reread.document_element());
  EXPECT_EQ(std::count(names.begin(), names.end(), "Picture 3"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Chart 4"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Rectangle 1"), 1);
  // A deleted picture's part must not be asked for either, or it would be carried along with no
  // anchor using it.
  EXPECT_EQ(k.carry.calls["rId25"], 0);
}

TEST(KeepUsersAnchors, ASheetWhoseProgramsObjectsAreAllGoneGetsTheUsersIntoAnEmptyDrawing) {
  // The command deleted the program's picture and chart: the save made the drawing empty.
  Kept k(
      [](pugi::xml_node anchor) {
        const pugi::xml_node props =
            anchor.find_node([](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), "cNvPr") == 0; });
        const std::string name = props.attribute("name").value();
        // In the source these two have anchors but the written drawing has none to match them. The
        // predicate alone tells them from objects the user made.
        return name == "WindRose.png" || name == "Power curve";
      },
      R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"/>)");
  // The full list in the source's order: nothing of the program's comes back, and the drop-down
  // and the picture with the refused part stay out here too.
  EXPECT_EQ(ObjectNames(k.reread.document_element()),
            (std::vector<std::string>{"Rectangle 1", "TextBox 2", "Picture 3", "Chart 4", "Diagram 5", "Group 8",
                                      "Cloud 12"}));
  pugi::xml_node first = k.reread.document_element().first_child();
  EXPECT_EQ(Expanded(first), "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}twoCellAnchor");
  // No written object has an id to avoid, so the numbering begins at 1; the source's own id for
  // this rectangle is 2.
  EXPECT_EQ(first.find_node([](pugi::xml_node n) { return std::strcmp(LocalOf(n.name()), "cNvPr") == 0; })
                .attribute("id")
                .as_uint(),
            1u);
}

std::string PngHeader() {
  // The length is given because the literal contains zero bytes, at which a plain C string would
  // end. The 24 bytes are the 8-byte signature, the chunk length 13, "IHDR", width 16 and height
  // 8.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x08", 24);
  // The padding brings the data to 40 bytes, past the end of the header chunk; there is no image
  // data in it.
  return png + std::string(16, '\0');
}

TEST(ModelReadsAnchor, TakesThePicturesAndChartsTheReaderTakes) {
  // The keys serve directly as relationship ids in the anchors below, and the values are the bytes
  // of the parts they lead to.
  const std::map<std::string, std::string> parts = {
      {"png", PngHeader()},
      {"jpeg", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10)},
      {"chart", R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart><c:plotArea><c:lineChart/></c:plotArea></c:chart></c:chartSpace>)"},
      {"chartex", R"(<cx:chartSpace xmlns:cx="http://schemas.microsoft.com/office/drawing/2014/chartex"><cx:chartData/></cx:chartSpace>)"},
  };
  // The root's start tag with the namespaces; each case adds one anchor and the end tag to make a
  // whole drawing.
  const std::string head = R"(<wsDr xmlns="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)";
  auto pic = [](const std::string& blip) {
    return "<pic><nvPicPr><cNvPr id=\"2\" name=\"p\"/><cNvPicPr/></nvPicPr><blipFill>" + blip +
           "</blipFill><spPr/></pic>";
  };
  // The frame of "chart" and that of "chartex" differ only in the id, so the answer for them has
  // to come from the content of the part.
  auto frame = [](const std::string& id) {
    return "<graphicFrame><nvGraphicFramePr><cNvPr id=\"3\" name=\"c\"/><cNvGraphicFramePr/></nvGraphicFramePr><xfrm/>"
           "<a:graphic><a:graphicData><c:chart r:id=\"" + id + "\"/></a:graphicData></a:graphic></graphicFrame>";
  };
  // Cases that are refused stay close to one that is read. The linked picture names the existing
  // "png" part but by r:link, and the alternate content wraps the same PNG picture that is read
  // when it stands alone.
  const struct {
    const char* what;
    std::string anchor;
    bool read;
  } kCases[] = {
      {"a PNG picture", "<twoCellAnchor>" + pic(R"(<a:blip r:embed="png"/>)") + "</twoCellAnchor>", true},
      {"a PNG at one cell", "<oneCellAnchor>" + pic(R"(<a:blip r:embed="png"/>)") + "</oneCellAnchor>", true},
      {"a JPEG picture", "<twoCellAnchor>" + pic(R"(<a:blip r:embed="jpeg"/>)") + "</twoCellAnchor>", false},
      {"a linked picture", "<twoCellAnchor>" + pic(R"(<a:blip r:link="png"/>)") + "</twoCellAnchor>", false},
      {"a picture of a missing part", "<twoCellAnchor>" + pic(R"(<a:blip r:embed="none"/>)") + "</twoCellAnchor>", false},
      {"a chart", "<absoluteAnchor>" + frame("chart") + "</absoluteAnchor>", true},
      {"a chart of a newer kind", "<twoCellAnchor>" + frame("chartex") + "</twoCellAnchor>", false},
      {"a shape", R"(<twoCellAnchor><sp><nvSpPr><cNvPr id="4" name="s"/><cNvSpPr/></nvSpPr><spPr/></sp></twoCellAnchor>)", false},
      {"alternate content", "<mc:AlternateContent><mc:Choice Requires=\"a14\"><twoCellAnchor>" + pic(R"(<a:blip r:embed="png"/>)") +
                                "</twoCellAnchor></mc:Choice></mc:AlternateContent>",
       false},
  };
  for (const auto& c : kCases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string((head + c.anchor + "</wsDr>").c_str())) << c.what;
    // Stands in for the lookup in the package: an id without a part, such as "none", gives nullopt
    // and not an empty string.
    auto target = [&](const std::string& id) -> std::optional<std::string> {
      auto it = parts.find(id);
      return it == parts.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // There is no text between the root's tag and the anchor, so the first child is the anchor, or
    // the AlternateContent in the last case.
    EXPECT_EQ(ModelReadsAnchor(doc.document_element().first_child(), target), c.read) << c.what;
  }
}

}  // namespace
}  // namespace velantis
