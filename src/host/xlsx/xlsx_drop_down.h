#pragma once

// How a form drop-down goes into the file: a list validation on the cell that shows its choice,
// the entries as a list of texts, or (too long for one, or with commas) the range holding them.

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

#include "host/model/address.h"
#include "host/model/worksheet.h"

namespace velantis {

class Workbook;
class Worksheet;
class Shape;

struct DropDownList {
  CellRef at;                      // the cell showing the choice
  std::vector<std::string> items;  // the entries, when they go in as a list of texts
  std::string range;               // else the range holding them ("Sheet!$A$1:$A$9")
  std::string shown;               // the chosen entry's text ("" when none is chosen)
};

// Nothing when the drop-down offers no entries or has no cell to show its choice.
std::optional<DropDownList> DropDownListOf(const Workbook& wb, const Worksheet& ws, const Shape& s);

// Reads the list validations of a worksheet element (also those a newer writer keeps in the
// element's extensions) into the sheet's file_list_validations.
void ReadListValidations(pugi::xml_node worksheet, Worksheet& ws);

// The entries of a list validation's formula: a list of texts ("\"4,8,12\"") as items, else the
// reference as it stands (a range or a name). Exposed for tests.
FileListValidation ListValidationOfFormula(const std::string& formula);

// Adds the list validations taken from ranges to the worksheet element of a sheet part written by
// libxlsxwriter (which cannot write them without losing memory): to its dataValidations, or to a
// new one where the schema puts it. False when `lists` has none taken from a range.
bool AddRangeListValidations(pugi::xml_node worksheet, const std::vector<DropDownList>& lists);

}  // namespace velantis
