#pragma once

// Copying an element of one part's document into another's: the namespaces it uses go with it,
// and the attributes that name a relationship of the part are found by their namespace.

#include <pugixml.hpp>

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velantis {

// The prefix of a qualified name ("a" of "a:blip", "" of "blip"); the view's form looks into the
// text it is given.
std::string QualifiedPrefix(const char* qualified);
std::string_view QualifiedPrefix(std::string_view qualified);
// The name after its prefix ("blip" of "a:blip" and of "blip").
std::string_view QualifiedLocal(std::string_view qualified);

// True for a namespace declaration's attribute name ("xmlns", "xmlns:a").
bool IsNamespaceDeclaration(std::string_view name);

// The namespace `prefix` stands for at `n` (the default namespace for ""); "" when undeclared.
std::string NamespaceInScope(pugi::xml_node n, const std::string& prefix);

// True when no name in `n` has a prefix (but XML's own, bound everywhere) and no element declares a
// namespace: its names mean the same wherever the default namespace is the same.
bool UsesPlainNamesOnly(pugi::xml_node n);

// True for an attribute of `owner` in the namespace of package relationships (r:id, r:embed, ...).
bool NamesRelationship(pugi::xml_node owner, pugi::xml_attribute a);

// Copies `element` (of any document) into `parent`, before `before` when given, else at the end.
// Every prefix the copy uses, in its names and in the prefix lists of markup compatibility
// (mc:Ignorable, mc:Choice Requires), stands in its new place for the namespace it stood for
// where it came from: the declarations it needs are added on the copy, and those its new place
// already makes are left off.
pugi::xml_node CopyElementInto(pugi::xml_node parent, pugi::xml_node element, pugi::xml_node before = {});
// The same for an element whose document's root is not its source's (a copy under a stand-in):
// `ignorable` are the namespaces the source's root lets a reader ignore.
pugi::xml_node CopyElementInto(pugi::xml_node parent, pugi::xml_node element, const std::set<std::string>& ignorable);

// The namespace declarations in scope at one element, read once for copies of the many elements
// below it (the cells of a sheet): each is copied under a stand-in for its ancestors that declares
// only the prefixes it uses, so that a copy costs what the element holds, not what its ancestors
// declare.
class DeclarationsInScope {
 public:
  explicit DeclarationsInScope(pugi::xml_node at);

  // The namespace `prefix` stands for at `inner`, the element read or one below it ("" when
  // undeclared).
  std::string At(pugi::xml_node inner, const std::string& prefix) const;

  // `element`, below the element read, copied into `scratch` under a stand-in element that
  // declares every prefix the copy uses as it is declared where `element` stands.
  pugi::xml_node CopyUnderStandIn(pugi::xml_document& scratch, pugi::xml_node element) const;

  // The namespaces the root of the document lets a reader ignore.
  const std::set<std::string>& Ignorable() const { return ignorable_; }

 private:
  // The declaration of `prefix` in scope at `inner`; null when there is none.
  const char* Find(pugi::xml_node inner, const std::string& prefix) const;

  pugi::xml_node at_;
  std::unordered_map<std::string, std::string> declared_;  // prefix -> namespace, at `at_`
  std::set<std::string> ignorable_;
};

}  // namespace velantis
