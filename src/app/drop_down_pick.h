#pragma once

// An entry picked in one of the workbook's drop-downs, handed to `velantis macro` by a front end
// that has not saved the pick (the Calc extension): the command puts it into the cell that shows
// the list, as if the file held it, before the routine reads the choice.

#include <string>

namespace velantis {

class Workbook;

// Puts `text` into `cell` ("Belvanne!H7": the cell that shows a drop-down's choice, or its
// linked cell) and makes it the drop-down's choice, whatever the cell held before (a pasted text
// included). The pick belongs to the drop-down whose macro runs `routine` ("SelectDirRoutine"
// for Belvanne!H7, "PowerCurveCopyRoutine" for Input!AZ20). Gives "" when done, else why not: the
// cell shows no drop-down, it is the cell of another routine, the list has no entries yet, or the
// text is none of them (the message names the cell and the entries); the workbook must then not
// be saved.
std::string TakePickedEntry(Workbook& wb, const std::string& cell, const std::string& text,
                            const std::string& routine);

}  // namespace velantis
