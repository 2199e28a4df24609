#pragma once

// A chart part (DrawingML c:chartSpace) read back into the chart model: what the writer put in
// it (xlsx_post_chart), and the same elements as other spreadsheet programs write them.

#include <string>

namespace velantis {

class Chart;

// Fills `chart` from a chart part; false when the text is no chart part with a plot.
bool ReadChartPart(const std::string& xml, Chart& chart);

}  // namespace velantis
