#pragma once

// The one printer of the XML the save writes from a tree: whole parts the save edits as documents
// and the kept elements it prints into the parts it writes as text. It prints what pugixml prints
// (no indentation, UTF-8), but for a carriage return in text: pugixml writes it as the byte itself,
// which every XML reader reads as a line feed, so it is written as a character reference (&#13;),
// in a CDATA section too (the section is closed around it). A carriage return, line feed or tab in
// an attribute's value pugixml writes as a reference itself.

#include <pugixml.hpp>

#include <string>

namespace velantis {

// Appends the element `n` as XML text, without indentation or a declaration.
void AppendPrintedXml(std::string& out, pugi::xml_node n);

// The text of a whole part: the document's declaration first (a default one when it holds none)
// unless `declaration` is false.
std::string PrintedDocument(const pugi::xml_document& doc, bool declaration = true);

}  // namespace velantis
