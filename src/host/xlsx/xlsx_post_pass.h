#pragma once

// The pass over a written .xlsx after libxlsxwriter has closed it: it puts in the parts what the
// library cannot write itself, so that other spreadsheet programs see the workbook as our own
// program does (pictures named after their files, combination charts, secondary axes, 3-D
// charts, rich titles).

#include <deque>
#include <string>

#include <zip.h>

namespace velantis {

class Workbook;
class Chart;

// The bytes of one zip entry; empty when it is missing or unreadable.
std::string ReadZipEntry(zip_t* z, const char* name);
// Adds or overwrites an entry; `keep` holds the bytes until the archive is closed (a deque, so
// that adding keeps earlier buffers where they are).
bool ReplaceZipEntry(zip_t* z, const char* name, const std::string& data, std::deque<std::string>& keep);

// Renames the drawing objects after the model's shapes and charts, and replaces the chart part
// of every chart the library cannot express by our own DrawingML. Throws HostError on a part it
// cannot read or write.
void PostProcessParts(zip_t* z, const Workbook& model, std::deque<std::string>& keep);

// True when the writer puts `chart` in the file (it needs a series taken from a sheet).
bool ChartWritten(const Chart& chart);

// True when the library's own chart part would lose what `chart` holds.
bool NeedsOwnChartPart(const Chart& chart);

// A whole chart part (c:chartSpace) for `chart`.
std::string ChartPartXml(const Chart& chart);

}  // namespace velantis
