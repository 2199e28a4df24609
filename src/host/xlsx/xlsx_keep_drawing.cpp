#include "host/xlsx/xlsx_keep_drawing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "host/model/chart.h"
#include "host/model/shape.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_xml_copy.h"

namespace velantis {

namespace {

bool IsLocal(pugi::xml_node n, std::string_view local) { return n.type() == pugi::node_element && LocalName(n) == local; }

bool IsAnchorElement(pugi::xml_node n) {
  return IsLocal(n, "twoCellAnchor") || IsLocal(n, "oneCellAnchor") || IsLocal(n, "absoluteAnchor");
}

// The content a reader understands of mc:AlternateContent: its first choice.
pugi::xml_node FirstChoice(pugi::xml_node alternate) { return FirstChild(alternate, "Choice"); }

// The anchor an element of the drawing's root stands for: itself, or the anchor in the first
// choice of an mc:AlternateContent; empty for anything else.
pugi::xml_node AnchorOfRootChild(pugi::xml_node n) {
  if (IsAnchorElement(n)) return n;
  if (IsLocal(n, "AlternateContent"))
    for (pugi::xml_node c : FirstChoice(n).children())
      if (IsAnchorElement(c)) return c;
  return {};
}

// The object an anchor draws (sp, grpSp, graphicFrame, cxnSp, pic, contentPart), also where an
// mc:AlternateContent inside the anchor offers it.
pugi::xml_node DrawnObject(pugi::xml_node anchor) {
  for (pugi::xml_node c : anchor.children()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view local = LocalName(c);
    if (local == "sp" || local == "grpSp" || local == "graphicFrame" || local == "cxnSp" || local == "pic" ||
        local == "contentPart")
      return c;
    if (local == "AlternateContent")
      if (pugi::xml_node inner = DrawnObject(FirstChoice(c))) return inner;
  }
  return {};
}

// The non-visual properties (cNvPr) of a drawn object.
pugi::xml_node ObjectProperties(pugi::xml_node object) {
  for (pugi::xml_node nv : object.children())
    if (std::strncmp(LocalName(nv), "nv", 2) == 0) return FirstChild(nv, "cNvPr");
  return {};
}

pugi::xml_node FrameChart(pugi::xml_node frame) {
  return FirstChild(FirstChild(FirstChild(frame, "graphic"), "graphicData"), "chart");
}

// What kind of the program's objects a drawn object is ("picture", "chart"), with its name; an
// empty kind for the kinds the program never writes.
struct ProgramKey {
  std::string kind;
  std::string name;
  bool operator==(const ProgramKey&) const = default;
};

ProgramKey ProgramKeyOf(pugi::xml_node object) {
  ProgramKey key;
  if (IsLocal(object, "pic")) key.kind = "picture";
  else if (IsLocal(object, "graphicFrame") && FrameChart(object)) key.kind = "chart";
  if (!key.kind.empty()) key.name = ObjectProperties(object).attribute("name").value();
  return key;
}

// True when something in the element names a legacy shape (a form control, an ActiveX control or
// an embedded object drawn through the sheet's VML drawing).
bool NamesLegacyShape(pugi::xml_node n) {
  if (IsLocal(n, "compatExt")) return true;
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && NamesLegacyShape(c)) return true;
  return false;
}

unsigned MaxObjectId(pugi::xml_node n) {
  unsigned max = 0;
  if (IsLocal(n, "cNvPr")) max = n.attribute("id").as_uint();
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element) max = std::max(max, MaxObjectId(c));
  return max;
}

// Relationship ids carried once each: the written id for a source id, "" when it could not be.
class RelationshipCarrier {
 public:
  explicit RelationshipCarrier(const CarryDrawingRelationship& carry) : carry_(carry) {}

  // Replaces every relationship id in `element` (an empty one stays empty); false when one
  // could not be carried.
  bool Carry(pugi::xml_node element) {
    for (pugi::xml_attribute a : element.attributes()) {
      if (!NamesRelationship(element, a) || !*a.value()) continue;
      auto it = done_.find(a.value());
      if (it == done_.end()) it = done_.emplace(a.value(), carry_ ? carry_(a.value()) : std::string()).first;
      if (it->second.empty()) return false;
      a.set_value(it->second.c_str());
    }
    for (pugi::xml_node c : element.children())
      if (c.type() == pugi::node_element && !Carry(c)) return false;
    return true;
  }

 private:
  const CarryDrawingRelationship& carry_;
  std::map<std::string, std::string> done_;
};

// Gives the kept objects ids after the written ones: the same old id the same new one within an
// anchor (the choice and the fallback of mc:AlternateContent draw one object), and a connector's
// ends the new ids of the shapes they join.
class ObjectIds {
 public:
  explicit ObjectIds(unsigned written_max) : next_(written_max + 1) {}

  void Renumber(pugi::xml_node anchor) {
    std::map<unsigned, unsigned> mine;
    Walk(anchor, [&](pugi::xml_node n) {
      if (!IsLocal(n, "cNvPr")) return;
      const unsigned old = n.attribute("id").as_uint();
      auto it = mine.find(old);
      if (it == mine.end()) it = mine.emplace(old, next_++).first;
      all_.emplace(old, it->second);
      n.attribute("id").set_value(it->second);
    });
    pending_.push_back(anchor);
  }

  // The connectors' ends, once every kept anchor has its ids.
  void JoinConnectors() {
    for (pugi::xml_node anchor : pending_)
      Walk(anchor, [&](pugi::xml_node n) {
        if (!IsLocal(n, "stCxn") && !IsLocal(n, "endCxn")) return;
        auto it = all_.find(n.attribute("id").as_uint());
        if (it != all_.end()) n.attribute("id").set_value(it->second);
      });
  }

  void Forget(pugi::xml_node anchor) { pending_.erase(std::remove(pending_.begin(), pending_.end(), anchor), pending_.end()); }

 private:
  template <typename F>
  static void Walk(pugi::xml_node n, const F& f) {
    f(n);
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element) Walk(c, f);
  }

  unsigned next_;
  std::map<unsigned, unsigned> all_;
  std::vector<pugi::xml_node> pending_;
};

void CopyAttributeOrRemove(pugi::xml_node from, pugi::xml_node to, const char* name) {
  pugi::xml_attribute a = from.attribute(name);
  if (!a) {
    to.remove_attribute(name);
    return;
  }
  pugi::xml_attribute b = to.attribute(name);
  if (!b) b = to.append_attribute(name);
  b.set_value(a.value());
}

// The children of `to` of the given local names replaced by copies of those of `from`, put
// before `to`'s first child of a local name in `before` (else at the end). A copy whose
// relationships cannot be carried is left out.
void ReplaceChildren(pugi::xml_node from, pugi::xml_node to, std::initializer_list<std::string_view> locals,
                     std::initializer_list<std::string_view> before, RelationshipCarrier& rels) {
  auto listed = [](pugi::xml_node n, std::initializer_list<std::string_view> names) {
    return n.type() == pugi::node_element && std::find(names.begin(), names.end(), LocalName(n)) != names.end();
  };
  for (pugi::xml_node c = to.first_child(); c;) {
    pugi::xml_node next = c.next_sibling();
    if (listed(c, locals)) to.remove_child(c);
    c = next;
  }
  pugi::xml_node at;
  for (pugi::xml_node c : to.children())
    if (listed(c, before)) {
      at = c;
      break;
    }
  for (pugi::xml_node c : from.children()) {
    if (!listed(c, locals)) continue;
    pugi::xml_node copy = CopyElementInto(to, c, at);
    if (!rels.Carry(copy)) to.remove_child(copy);
  }
}

// The form the file gave a picture or chart the program writes again.
void GiveForm(pugi::xml_node source_anchor, pugi::xml_node written_anchor, RelationshipCarrier& rels) {
  CopyAttributeOrRemove(source_anchor, written_anchor, "editAs");
  pugi::xml_node from = DrawnObject(source_anchor), to = DrawnObject(written_anchor);
  pugi::xml_node from_props = ObjectProperties(from), to_props = ObjectProperties(to);
  for (const char* name : {"descr", "title"}) CopyAttributeOrRemove(from_props, to_props, name);
  ReplaceChildren(from_props, to_props, {"hlinkClick", "hlinkHover"}, {"extLst"}, rels);
  if (!IsLocal(from, "pic") || !IsLocal(to, "pic")) return;
  pugi::xml_node from_fill = FirstChild(from, "blipFill"), to_fill = FirstChild(to, "blipFill");
  pugi::xml_node to_blip = FirstChild(to_fill, "blip");
  if (pugi::xml_node from_blip = FirstChild(from_fill, "blip"); from_blip && to_blip) {
    while (pugi::xml_node c = to_blip.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
      to_blip.remove_child(c);
    for (pugi::xml_node c : from_blip.children()) {
      if (c.type() != pugi::node_element) continue;
      pugi::xml_node copy = CopyElementInto(to_blip, c);
      // An extension whose part cannot come along (an SVG original) is left out; the picture
      // stays as its PNG.
      if (!rels.Carry(copy)) to_blip.remove_child(copy);
    }
    CopyAttributeOrRemove(from_blip, to_blip, "cstate");
  }
  if (to_fill) ReplaceChildren(from_fill, to_fill, {"srcRect"}, {"tile", "stretch"}, rels);
  pugi::xml_node from_shape = FirstChild(from, "spPr"), to_shape = FirstChild(to, "spPr");
  if (from_shape && to_shape) {
    // The place and size stay the writer's; the rest (outline, effects, rotation) the file's.
    ReplaceChildren(from_shape, to_shape,
                    {"custGeom", "prstGeom", "noFill", "solidFill", "gradFill", "blipFill", "pattFill", "grpFill", "ln",
                     "effectLst", "effectDag", "scene3d", "sp3d", "extLst"},
                    {}, rels);
    if (pugi::xml_node from_xfrm = FirstChild(from_shape, "xfrm"), to_xfrm = FirstChild(to_shape, "xfrm"); from_xfrm && to_xfrm)
      for (const char* name : {"rot", "flipH", "flipV"}) CopyAttributeOrRemove(from_xfrm, to_xfrm, name);
  }
}

}  // namespace

void KeepUsersAnchors(pugi::xml_node source_drawing, pugi::xml_node written_drawing,
                      const CarryDrawingRelationship& carry, const HeldByModel& held_by_model,
                      const HeldByModel& left_to_file) {
  struct Written {
    pugi::xml_node anchor;
    ProgramKey key;
    bool matched = false;
  };
  std::vector<Written> written;
  for (pugi::xml_node c : written_drawing.children())
    if (pugi::xml_node anchor = AnchorOfRootChild(c))
      if (ProgramKey key = ProgramKeyOf(DrawnObject(anchor)); !key.kind.empty()) written.push_back({anchor, key});
  RelationshipCarrier rels(carry);
  ObjectIds ids(MaxObjectId(written_drawing));
  for (pugi::xml_node c : source_drawing.children()) {
    pugi::xml_node anchor = AnchorOfRootChild(c);
    if (!anchor || NamesLegacyShape(c)) continue;
    // The user's whatever its name: kept whole, even where the writer wrote an object of that name.
    const bool users = left_to_file && left_to_file(c);
    bool programs = !users && held_by_model && held_by_model(c);
    const ProgramKey key = ProgramKeyOf(DrawnObject(anchor));
    if (!key.kind.empty() && !users) {
      auto same = std::find_if(written.begin(), written.end(), [&](const Written& w) { return !w.matched && w.key == key; });
      if (same != written.end()) {
        same->matched = true;
        programs = true;
        GiveForm(anchor, same->anchor, rels);
      }
    }
    if (programs) continue;
    pugi::xml_node copy = CopyElementInto(written_drawing, c);
    ids.Renumber(copy);
    if (!rels.Carry(copy)) {
      ids.Forget(copy);
      written_drawing.remove_child(copy);
    }
  }
  ids.JoinConnectors();
}

namespace {

// The text of the part that the element's relationship attribute of local name `local` leads to.
std::optional<std::string> RelatedText(pugi::xml_node n, const char* local, const SourceDrawingTarget& target) {
  for (pugi::xml_attribute a : n.attributes()) {
    if (QualifiedLocal(a.name()) == local && NamesRelationship(n, a)) return target(a.value());
  }
  return std::nullopt;
}

}  // namespace

bool ModelReadsAnchor(pugi::xml_node anchor, const SourceDrawingTarget& target) {
  if (!IsAnchorElement(anchor) || !target) return false;
  if (pugi::xml_node pic = FirstChild(anchor, "pic")) {
    const std::optional<std::string> bytes = RelatedText(FirstChild(FirstChild(pic, "blipFill"), "blip"), "embed", target);
    int width = 0, height = 0;
    if (bytes && PngSize(*bytes, width, height)) return true;
  }
  if (const std::optional<std::string> part = AnchorChartPart(anchor, target)) {
    Chart chart;
    if (ReadChartPart(*part, chart)) return true;
  }
  return false;
}

std::optional<std::string> AnchorChartPart(pugi::xml_node anchor, const SourceDrawingTarget& target) {
  if (!IsAnchorElement(anchor) || !target) return std::nullopt;
  pugi::xml_node frame = FirstChild(anchor, "graphicFrame");
  return frame ? RelatedText(FrameChart(frame), "id", target) : std::nullopt;
}

}  // namespace velantis
