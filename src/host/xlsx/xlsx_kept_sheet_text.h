#pragma once

// The text of a sheet part kept as the file held it, with what must follow the rest of the saved
// package mapped: the cell formats its cells, rows and columns name, the differential formats of
// its conditional formats, the shared strings of its text cells, and whether its tab is selected.
// Everything else is copied as it stands, byte for byte. The numbers are read as XML reads them:
// in the spreadsheet namespace under any prefix, character references decoded.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velantis {

struct KeptSheetMaps {
  std::function<unsigned(unsigned)> cell_format;  // s= of <c> and <row>, style= of <col>
  std::function<unsigned(unsigned)> dxf;          // dxfId= anywhere
  unsigned shared_string_offset = 0;              // added to the index of a t="s" cell
  std::optional<bool> tab_selected;               // tabSelected= of the <sheetView> elements
};

// Throws HostError ("its text cannot be mapped (...). Have the program ...") when the text is not
// well-formed XML or holds a mapped number in a form it cannot map (an entity of a document type,
// a shared string's number split by a comment); the message says what the user can do.
std::string MapKeptSheetText(std::string_view xml, const KeptSheetMaps& maps);

// What MapKeptSheetText would refuse in the text, before a save needs it ("" when nothing): the
// refusals do not depend on the maps' numbers (a save always moves the shared strings' numbers).
std::string WhyKeptSheetTextCannotBeMapped(std::string_view xml);

}  // namespace velantis
