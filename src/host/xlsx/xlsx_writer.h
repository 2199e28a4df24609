#pragma once

// Saving a workbook as .xlsx (libxlsxwriter). Features the format or the library cannot hold
// are written in their nearest form: 3-D column charts as 2-D columns, rich-text chart titles
// as plain text, form drop-downs as a data-validation list on the linked cell plus a
// description the reader uses to restore the drop-down.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/files/file_stamp.h"
#include "host/xlsx/save_file.h"
#include "host/xlsx/xlsx_carry_through.h"

namespace velantis {

class Workbook;

// Writes `wb` to `path` through a temporary file in the same folder renamed over `path`, so a
// failure leaves an existing file untouched. Throws HostError naming the file on failure, and
// FileChangedMeanwhile (save_file.h) when `expected` is given and the file at `path` is no longer
// that one. With SaveTarget::NewFile the file is made new (FileExistsAlready when its name is
// taken, also by a link). Whatever the model does not hold (the user's names, links, formats,
// tables, macros and the like; xlsx_carry_through) is carried over from the file the workbook was
// read from, and a save that could not carry something fails naming it. The stamp of the saved
// file; the part of each sheet (in the workbook's order) goes to `sheet_parts` when given.
// Every part of the file read with what became of it goes to `account` when given, and the
// digests of the saved file's radar chart parts that the program wrote (noted in its model part)
// to `radar_parts`.
FileStamp SaveWorkbookXlsx(const Workbook& wb, const std::string& path, const FileStamp* expected = nullptr,
                           SaveTarget mode = SaveTarget::Replace, std::vector<std::string>* sheet_parts = nullptr,
                           std::map<std::string, PartFate>* account = nullptr,
                           std::set<std::uint64_t>* radar_parts = nullptr);

}  // namespace velantis
