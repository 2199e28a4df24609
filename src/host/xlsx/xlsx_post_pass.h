#pragma once

// The pass over the parts of an .xlsx after libxlsxwriter has written it: it puts in the parts what the
// library cannot write itself, so that other spreadsheet programs see the workbook as our own
// program does (pictures named after their files at their anchors, and every chart written
// whole from the chart model).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <zip.h>

namespace velantis {

class Workbook;
class Chart;
class ZipPackage;

// The bytes of one zip entry; empty when it is missing or unreadable.
std::string ReadZipEntry(zip_t* z, const char* name);

// Renames the drawing objects after the model's shapes and charts, places them at the anchors
// computed from the sheet's real column widths and row heights, and writes every chart part
// from the chart model (the library writes a placeholder). Throws HostError on a part it
// cannot read or write. Returns the part of each of the model's sheets; the digests (PartDigest) of
// the radar chart parts it writes go to `radar`.
std::vector<std::string> PostProcessParts(ZipPackage& parts, const Workbook& model, std::set<std::uint64_t>& radar);

// True when the writer puts `chart` in the file (it needs a series taken from a sheet).
bool ChartWritten(const Chart& chart);

// True when the chart part holds everything of `chart` (a 3-D or pie chart draws every series its
// own way, and a series without values has nothing to write).
bool ChartPartHoldsAll(const Chart& chart);

// A whole chart part (c:chartSpace) for `chart`; the texts of title and series-name cells
// are taken from `wb` as the cached texts.
std::string ChartPartXml(const Chart& chart, const Workbook* wb = nullptr);

}  // namespace velantis
