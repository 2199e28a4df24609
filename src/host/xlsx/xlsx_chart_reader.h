#pragma once

// A chart part (DrawingML c:chartSpace) read back into the chart model: what the writer put in
// it (xlsx_post_chart), and the same elements as other spreadsheet programs write them.

#include <string>

namespace velantis {

class Chart;

// The program that wrote a chart part, where its charts mean something else than they say.
enum class ChartPartWriter {
  Standard,
  // LibreOffice writes the category axis of a radar chart reversed: "maxMin" for the clockwise
  // circle it shows (and "minMax" for the anticlockwise one).
  LibreOffice,
};

// Fills `chart` from a chart part; false when the text is no chart part with a plot.
bool ReadChartPart(const std::string& xml, Chart& chart, ChartPartWriter writer = ChartPartWriter::Standard);

}  // namespace velantis
