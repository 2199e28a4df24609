#pragma once

// Copying an element of one part's document into another's: the namespaces it uses go with it,
// and the attributes that name a relationship of the part are found by their namespace.

#include <pugixml.hpp>

#include <string>
#include <string_view>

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

}  // namespace velantis
