#pragma once

// The cell formats of the file a workbook was read from, given to the styles part a save writes:
// a format the file's cells use is added there with its font, fill, border, number format and
// cell style (theme colours, gradient fills and all), so a cell kept as the file held it looks as
// it did. Each format is added once, when first asked for.

#include <pugixml.hpp>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace velantis {

class StyleMerge {
 public:
  // `source` and `written` are the styleSheet elements of the file's styles part and of the one
  // being written (changed in place).
  StyleMerge(pugi::xml_node source, pugi::xml_node written) : source_(source), written_(written) {}

  // The written index of the file's cell format `index` (cellXfs); the file's default format is the
  // written default. An index the file does not have gives the default.
  unsigned CellFormat(unsigned index);
  // The named cell styles of the file that the written styles lack, added with their formats.
  void KeepNamedStyles();
  // True when anything was added (the written part must be saved).
  bool Changed() const { return changed_; }

 private:
  unsigned Append(const char* list, const char* item, unsigned index, std::map<unsigned, unsigned>& done);
  unsigned NumberFormat(unsigned id);
  unsigned StyleFormat(unsigned index);
  void RemapParts(pugi::xml_node xf);
  pugi::xml_node WrittenList(const char* list);
  // A cell format with its font, fill, border and number format written out, attributes sorted:
  // two formats that look the same have the same text, whichever file they are in.
  static std::string Signature(pugi::xml_node styles, pugi::xml_node xf);

  pugi::xml_node source_, written_;
  std::map<unsigned, unsigned> fonts_, fills_, borders_, style_xfs_, cell_xfs_, num_fmts_;
  bool changed_ = false;
  // The written cell formats by their signature, made when first needed.
  std::vector<std::string> written_signatures_;
  std::unordered_multimap<std::string, unsigned> written_by_signature_;
  bool signatures_made_ = false;
};

}  // namespace velantis
