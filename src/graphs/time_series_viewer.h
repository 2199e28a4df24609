#pragma once

// The time-series viewer without its window: the series of every measured channel read from
// the engine's "Velantis.tsv", the signal list with its checked items, the axes and plots of the
// viewer's graph, and the loader that fills them and then runs the graph methods. A desktop
// view draws this model; the Run drives it headless.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "graphs/graph_methods.h"
#include "pictures/viewer_graph.h"

namespace velantis {

struct EngineFunctions;
struct RunInputs;

// The record times and the values of one "Velantis.tsv".
struct TimeSeriesFile {
  std::vector<std::int32_t> packed_times;  // N
  std::vector<float> values;               // channel-major: values[c * N + i]
  int channels = 0;
  int records() const { return static_cast<int>(packed_times.size()); }
  float Value(int record, int channel) const {
    return values[std::size_t(channel) * packed_times.size() + std::size_t(record)];
  }
};

// The channels of the run: quantities 1..14 in order, within each its instruments 1..count.
struct TimeSeriesChannel {
  int quantity = 0;
  int instrument = 0;
};
std::vector<TimeSeriesChannel> TimeSeriesChannels(const RunInputs& run);

// Reads the file: skips 7 + 2 x QuantityCount + InstrumentCount(1) four-byte values, then
// RecordCount packed times, one block of RecordCount Singles per channel, and the trailer.
// Throws std::runtime_error naming the file when it cannot be read or is shorter than that.
TimeSeriesFile ReadTimeSeriesFile(const std::filesystem::path& file, const RunState& run);

// One item of the signal list and its plot.
struct TimeSeriesItem {
  std::string text;
  int quantity = 0;
  int instrument = 0;
  bool direction = false;            // drawn as points on the direction axis
  bool checked = false;              // the plot is visible exactly when checked
  int axis = 2;                      // 1-based index into axes
  std::optional<std::int32_t> colour;  // RGB as the host stores it; none: the graph's default
  int line_style = 1;                // 0 none, 1 solid
  std::optional<int> point_style;    // 19 for the direction items
};

// The form state of the viewer.
struct TimeSeriesViewer {
  std::string caption;
  std::string graph_caption;
  std::string help_text;
  bool replot_enabled = true;
  bool close_enabled = true;
  bool ListReady = false;
  int interaction_mode = 0;  // 7: zoom X

  std::vector<double> SignalTimes;  // host date serials, one per record
  TimeSeriesFile series;             // SignalValues by channel
  std::vector<TimeSeriesItem> items;
  std::vector<TimeSeriesAxis> axes;
  std::array<std::int32_t, 32> PlotColours{};
};

// The colour table of the plots, RGB as the host stores it (red in the low byte).
std::array<std::int32_t, 32> TimeSeriesPlotColours();

// The text of the list item of a channel.
std::string TimeSeriesItemText(const RunInputs& run, const TimeSeriesChannel& channel, int instruments_of_quantity);

// The loader: reads "Velantis.tsv" of the working folder into the viewer, converts the record
// times with the engine's timeunpack, builds list, axes and plots, then runs PE_Polar_Graphs,
// PE_DirSDVvsDir and PE_UminUmaxUsdvUave. Without the file it shows the warning and ends: no
// graph method runs. Returns whether the file was loaded.
bool LoadTimeSeriesViewer(TimeSeriesViewer& viewer, GraphForm& form, const EngineFunctions& engine,
                          const GraphMethodTable& methods = DefaultGraphMethods());

}  // namespace velantis
