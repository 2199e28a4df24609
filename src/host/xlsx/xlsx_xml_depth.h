#pragma once

// Every part of a file that is read as XML goes through one loader, which refuses a document
// whose elements nest deeper than the program handles. Spreadsheet programs nest their parts a
// few dozen levels at most (charts and drawings are the deepest, a dozen levels in the product
// workbook); the limit is libxml2's default, which other readers of these files keep. Below it,
// the program's recursive walks over a document (copies, printing, comparisons) never run short
// of stack.

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace velantis {

// The deepest nesting of elements a part may have; the root element is level 1.
inline constexpr std::size_t kMaxXmlDepth = 256;

// What LoadPartXml made of a part's text.
struct PartXmlLoad {
  pugi::xml_parse_result parsed;
  bool too_deep = false;  // well-formed, but nested deeper than kMaxXmlDepth
  explicit operator bool() const { return bool(parsed) && !too_deep; }
  // Why the text was refused: the parser's description, or "elements nest more than 256 levels
  // deep".
  std::string Why() const;
};

// Parses `text` into `doc` as pugixml's load_buffer does (the same options and encoding); a
// document nested deeper than kMaxXmlDepth is refused and `doc` left empty.
PartXmlLoad LoadPartXml(pugi::xml_document& doc, std::string_view text, unsigned options = pugi::parse_default,
                        pugi::xml_encoding encoding = pugi::encoding_auto);

}  // namespace velantis
