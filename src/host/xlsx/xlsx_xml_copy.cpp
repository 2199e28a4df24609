#include "host/xlsx/xlsx_xml_copy.h"

#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velantis {

namespace {

constexpr const char* kPackageRelationshipsNs[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};
constexpr const char* kMarkupCompatibilityNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";

std::string DeclarationName(const std::string& prefix) { return prefix.empty() ? "xmlns" : "xmlns:" + prefix; }

// The prefixes one element uses itself: in its name, its attributes' names and the prefix lists
// of markup compatibility.
std::set<std::string> PrefixesUsedBy(pugi::xml_node n) {
  std::set<std::string> out{QualifiedPrefix(n.name())};
  for (pugi::xml_attribute a : n.attributes()) {
    if (IsNamespaceDeclaration(a.name())) continue;
    const std::string prefix = QualifiedPrefix(a.name());
    const std::string_view local = prefix.empty() ? a.name() : a.name() + prefix.size() + 1;
    // Lists of prefixes: mc:Ignorable (and its kin) on any element, Requires on mc:Choice.
    bool lists_prefixes = false;
    if (prefix.empty()) {
      lists_prefixes = local == "Requires" && NamespaceInScope(n, QualifiedPrefix(n.name())) == kMarkupCompatibilityNs;
    } else {
      out.insert(prefix);  // an unprefixed attribute is in no namespace
      lists_prefixes = (local == "Ignorable" || local == "MustUnderstand" || local == "ProcessContent") &&
                       NamespaceInScope(n, prefix) == kMarkupCompatibilityNs;
    }
    if (!lists_prefixes) continue;
    std::string_view list = a.value();
    while (!list.empty()) {
      const std::size_t space = list.find(' ');
      std::string_view item = list.substr(0, space);
      if (const std::size_t c = item.find(':'); c != std::string_view::npos) item = item.substr(0, c);
      if (!item.empty() && item != "*") out.insert(std::string(item));
      list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
    }
  }
  out.erase("xml");
  return out;
}

// Each prefix the elements of `from` use, with the namespaces it stands for there.
void CollectNamespaces(pugi::xml_node from, std::map<std::string, std::set<std::string>>& out) {
  // An unprefixed name in no namespace counts as well: a default namespace of the new place must
  // not take it in.
  for (const std::string& p : PrefixesUsedBy(from))
    if (std::string ns = NamespaceInScope(from, p); !ns.empty() || p.empty()) out[p].insert(ns);
  for (pugi::xml_node c : from.children())
    if (c.type() == pugi::node_element) CollectNamespaces(c, out);
}

// For prefixes that stand for different namespaces in different places: declared on each element
// of the copy whose place does not resolve them as the original's did.
void DeclareWhereNeeded(pugi::xml_node from, pugi::xml_node to, const std::set<std::string>& prefixes) {
  for (const std::string& p : PrefixesUsedBy(from)) {
    if (!prefixes.count(p)) continue;
    const std::string ns = NamespaceInScope(from, p);
    if ((!ns.empty() || p.empty()) && NamespaceInScope(to, p) != ns)
      to.append_attribute(DeclarationName(p).c_str()) = ns.c_str();
  }
  pugi::xml_node t = to.first_child();
  for (pugi::xml_node f = from.first_child(); f && t; f = f.next_sibling(), t = t.next_sibling())
    if (f.type() == pugi::node_element) DeclareWhereNeeded(f, t, prefixes);
}

// The root element of the document `n` belongs to.
pugi::xml_node RootElementOf(pugi::xml_node n) {
  for (pugi::xml_node c : n.root().children())
    if (c.type() == pugi::node_element) return c;
  return {};
}

// The mc:Ignorable attribute of an element, when it has one.
pugi::xml_attribute IgnorableOf(pugi::xml_node n) {
  for (pugi::xml_attribute a : n.attributes()) {
    const std::string prefix = QualifiedPrefix(a.name());
    if (!prefix.empty() && std::strcmp(a.name() + prefix.size() + 1, "Ignorable") == 0 &&
        NamespaceInScope(n, prefix) == kMarkupCompatibilityNs)
      return a;
  }
  return {};
}

// The namespaces the root of `n`'s document lets a reader ignore: its declarations are read once,
// however many prefixes the list names.
std::set<std::string> IgnorableNamespaces(pugi::xml_node n) {
  pugi::xml_node root = RootElementOf(n);
  std::set<std::string> out;
  std::string_view list = IgnorableOf(root).value();
  if (list.empty()) return out;
  std::unordered_map<std::string_view, std::string_view> declared;
  for (pugi::xml_attribute a : root.attributes())
    if (std::string_view name = a.name(); name.rfind("xmlns:", 0) == 0) declared.emplace(name.substr(6), a.value());
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    if (auto it = declared.find(list.substr(0, space)); it != declared.end() && !it->second.empty())
      out.insert(std::string(it->second));
    list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
  }
  return out;
}

// Every prefix `n` and what it holds may use: those of their names and every item of a value
// that may list prefixes (markup compatibility's lists, whatever their attribute's namespace).
void CollectPrefixNames(pugi::xml_node n, std::set<std::string>& out) {
  out.insert(QualifiedPrefix(n.name()));
  for (pugi::xml_attribute a : n.attributes()) {
    if (IsNamespaceDeclaration(a.name())) continue;
    out.insert(QualifiedPrefix(a.name()));
    const std::string_view local = QualifiedLocal(a.name());
    if (local != "Ignorable" && local != "MustUnderstand" && local != "ProcessContent" && local != "Requires") continue;
    std::string_view list = a.value();
    while (!list.empty()) {
      const std::size_t space = list.find(' ');
      std::string_view item = list.substr(0, space);
      if (const std::size_t c = item.find(':'); c != std::string_view::npos) item = item.substr(0, c);
      out.insert(std::string(item));
      list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
    }
  }
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element) CollectPrefixNames(c, out);
}

// Lets a reader of `root` ignore the namespace `ns` (under `prefix` where the root has no prefix
// for it yet), as the document it came from did: a reader that does not know an extension's
// namespace would refuse the part otherwise.
void MakeIgnorable(pugi::xml_node root, const std::string& prefix, const std::string& ns) {
  if (prefix.empty() || IgnorableNamespaces(root).count(ns)) return;
  const std::string have = NamespaceInScope(root, prefix);
  if (!have.empty() && have != ns) return;  // the prefix means something else there
  if (have.empty()) root.append_attribute(DeclarationName(prefix).c_str()) = ns.c_str();
  pugi::xml_attribute ignorable = IgnorableOf(root);
  if (!ignorable) {
    std::string mc;
    for (pugi::xml_attribute a : root.attributes())
      if (std::string_view(a.name()).rfind("xmlns:", 0) == 0 && std::string_view(a.value()) == kMarkupCompatibilityNs)
        mc = a.name() + 6;
    if (mc.empty()) {
      if (!NamespaceInScope(root, "mc").empty()) return;
      mc = "mc";
      root.append_attribute("xmlns:mc") = kMarkupCompatibilityNs;
    }
    ignorable = root.append_attribute((mc + ":Ignorable").c_str());
  }
  const std::string list = ignorable.value();
  ignorable.set_value((list.empty() ? prefix : list + " " + prefix).c_str());
}

}  // namespace

std::string_view QualifiedPrefix(std::string_view qualified) {
  const std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

std::string QualifiedPrefix(const char* qualified) { return std::string(QualifiedPrefix(std::string_view(qualified))); }

std::string_view QualifiedLocal(std::string_view qualified) {
  const std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool UsesPlainNamesOnly(pugi::xml_node n) {
  if (std::strchr(n.name(), ':')) return false;
  for (pugi::xml_attribute a : n.attributes())
    if ((std::strchr(a.name(), ':') && std::strncmp(a.name(), "xml:", 4) != 0) || std::strcmp(a.name(), "xmlns") == 0)
      return false;
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && !UsesPlainNamesOnly(c)) return false;
  return true;
}

bool IsNamespaceDeclaration(std::string_view name) { return name == "xmlns" || name.rfind("xmlns:", 0) == 0; }

std::string NamespaceInScope(pugi::xml_node n, const std::string& prefix) {
  const std::string attr = DeclarationName(prefix);
  for (; n && n.type() == pugi::node_element; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  return {};
}

bool NamesRelationship(pugi::xml_node owner, pugi::xml_attribute a) {
  if (IsNamespaceDeclaration(a.name())) return false;
  const std::string prefix = QualifiedPrefix(a.name());
  if (prefix.empty()) return false;
  const std::string ns = NamespaceInScope(owner, prefix);
  for (const char* r : kPackageRelationshipsNs)
    if (ns == r) return true;
  return false;
}

namespace {

pugi::xml_node CopyWithNamespaces(pugi::xml_node parent, pugi::xml_node element, pugi::xml_node before,
                                  const std::set<std::string>* given_ignorable) {
  pugi::xml_node copy = before ? parent.insert_copy_before(element, before) : parent.append_copy(element);
  if (UsesPlainNamesOnly(element) && NamespaceInScope(element, "") == NamespaceInScope(parent, "")) return copy;
  std::map<std::string, std::set<std::string>> used;
  CollectNamespaces(element, used);
  const std::set<std::string> ignorable = given_ignorable ? std::set<std::string>() : IgnorableNamespaces(element);
  for (const auto& [prefix, namespaces] : used)
    for (const std::string& ns : namespaces)
      if ((given_ignorable ? *given_ignorable : ignorable).count(ns)) MakeIgnorable(RootElementOf(parent), prefix, ns);
  std::set<std::string> varying;
  for (const auto& [prefix, namespaces] : used) {
    if (namespaces.size() > 1) {
      varying.insert(prefix);
      continue;
    }
    const std::string& ns = *namespaces.begin();
    if (NamespaceInScope(copy, prefix) == ns) continue;
    const std::string attr = DeclarationName(prefix);
    if (pugi::xml_attribute a = copy.attribute(attr.c_str())) a.set_value(ns.c_str());
    else copy.append_attribute(attr.c_str()) = ns.c_str();
  }
  // The copy's own declarations that its new place makes already.
  for (pugi::xml_attribute a = copy.first_attribute(); a;) {
    pugi::xml_attribute next = a.next_attribute();
    if (IsNamespaceDeclaration(a.name())) {
      const std::string_view name = a.name();
      const std::string prefix = name == "xmlns" ? std::string() : std::string(name.substr(6));
      if (NamespaceInScope(parent, prefix) == a.value()) copy.remove_attribute(a);
    }
    a = next;
  }
  if (!varying.empty()) DeclareWhereNeeded(element, copy, varying);
  return copy;
}

}  // namespace

pugi::xml_node CopyElementInto(pugi::xml_node parent, pugi::xml_node element, pugi::xml_node before) {
  return CopyWithNamespaces(parent, element, before, nullptr);
}

pugi::xml_node CopyElementInto(pugi::xml_node parent, pugi::xml_node element, const std::set<std::string>& ignorable) {
  return CopyWithNamespaces(parent, element, {}, &ignorable);
}

DeclarationsInScope::DeclarationsInScope(pugi::xml_node at) : at_(at), ignorable_(IgnorableNamespaces(at)) {
  for (pugi::xml_node n = at; n && n.type() == pugi::node_element; n = n.parent())
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string_view name = a.name();
      if (name == "xmlns") declared_.emplace(std::string(), a.value());
      else if (name.rfind("xmlns:", 0) == 0) declared_.emplace(std::string(name.substr(6)), a.value());
    }
}

const char* DeclarationsInScope::Find(pugi::xml_node inner, const std::string& prefix) const {
  const std::string attr = DeclarationName(prefix);
  for (pugi::xml_node n = inner; n && n != at_ && n.type() == pugi::node_element; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  const auto it = declared_.find(prefix);
  return it == declared_.end() ? nullptr : it->second.c_str();
}

std::string DeclarationsInScope::At(pugi::xml_node inner, const std::string& prefix) const {
  const char* ns = Find(inner, prefix);
  return ns ? ns : "";
}

pugi::xml_node DeclarationsInScope::CopyUnderStandIn(pugi::xml_document& scratch, pugi::xml_node element) const {
  pugi::xml_node stand_in = scratch.append_child("context");
  std::set<std::string> prefixes{""};
  CollectPrefixNames(element, prefixes);
  prefixes.erase("xml");
  for (const std::string& p : prefixes)
    if (const char* ns = Find(element.parent(), p)) stand_in.append_attribute(DeclarationName(p).c_str()) = ns;
  return stand_in.append_copy(element);
}

}  // namespace velantis
