#pragma once

// The cell each drop-down of the product workbook shows its list and chosen entry on. A spreadsheet
// program keeps a drop-down only as the list on that cell, and a paste onto the cell takes the list
// away: the workbook's drop-downs are found by name and put back on their cells whatever the file
// carries.

namespace velantis {

class Workbook;

// Gives every drop-down of the product workbook (under its template name or the name a command
// gave it) its cell, and takes the choice an entry's text in that cell makes.
void PutDropDownsOnTheirCells(Workbook& wb);

}  // namespace velantis
