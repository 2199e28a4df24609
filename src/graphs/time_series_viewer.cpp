/*
 * Loads a run's recorded series into a viewer model that has no window, then starts the graph
 * methods. One channel order, given by TimeSeriesChannels, ties the parts together: value blocks,
 * list items and plot colours are found by the same position. LoadTimeSeriesViewer reads the file,
 * unpacks the record times and only then builds axes and items, because the time axis takes its
 * range from those times. The replot and close flags are off during this work and go back on at
 * its end.
 */
#include "graphs/time_series_viewer.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "computation/engine_library.h"
#include "graphs/polar_graphs_driver.h"
#include "pictures/binary_input.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "host/text/vb_text.h"
#include "results/output_text.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

constexpr const char* kSeriesFile = exchange_file::kTimeSeries;

}  // namespace

// The position in this list is the channel's number for the file blocks and the list items. Two
// instruments of quantity 1 and one of quantity 2 give (1,1), (1,2), (2,1) at positions 0, 1 and
// 2; a quantity with count 0 adds nothing.
std::vector<TimeSeriesChannel> TimeSeriesChannels(const RunInputs& run) {
  std::vector<TimeSeriesChannel> channels;
  for (int q = 1; q <= 14; ++q) {
    for (int k = 1; k <= run.InstrumentCount[std::size_t(q)]; ++k) channels.push_back({q, k});
  }
  return channels;
}

TimeSeriesFile ReadTimeSeriesFile(const std::filesystem::path& file, const RunState& run) {
  exchange::RecordSeriesFile read;
  {
    // The reader lives only in this block, so it is gone before the values are checked and copied.
    exchange::BinaryReader in = ReadBinaryInput(file);
    read = exchange::ReadRecordSeriesFile(in);
  }
  // A negative record count is taken as 0; converted directly to an unsigned size it would become
  // a huge number.
  const std::size_t n = run.RecordCount > 0 ? std::size_t(run.RecordCount) : 0;
  const std::size_t channels = TimeSeriesChannels(run).size();
  // Later code finds a channel's values by position alone, so a file whose counts differ from the
  // run's is refused here instead of being shown under the wrong names.
  if (read.packedTimes.size() != n || read.channels.size() != channels) {
    throw std::runtime_error("The file " + file.string() + " holds " + std::to_string(read.packedTimes.size()) +
                             " records of " + std::to_string(read.channels.size()) + " channels; the run has " +
                             std::to_string(n) + " records of " + std::to_string(channels) + " channels");
  }
  TimeSeriesFile f;
  f.channels = int(channels);
  f.packed_times = std::move(read.packedTimes);
  f.values.reserve(channels * n);
  // Whole blocks are appended one after another, which gives the layout Value() relies on: with
  // 100 records, record 5 of channel 2 lies at 2 * 100 + 5 = 205. Swapping with an empty vector
  // releases each block as soon as it is copied.
  for (std::vector<float>& c : read.channels) {
    f.values.insert(f.values.end(), c.begin(), c.end());
    std::vector<float>().swap(c);
  }
  return f;
}

std::array<std::int32_t, 32> TimeSeriesPlotColours() {
  const std::array<std::int32_t, 16> base = {
      Rgb(0, 204, 0),     Rgb(204, 51, 153), Rgb(153, 204, 255), Rgb(0, 153, 255),
      Rgb(255, 102, 0),   Rgb(204, 204, 0),  Rgb(255, 255, 204), Rgb(255, 255, 0),
      Rgb(102, 0, 255),   Rgb(255, 0, 255),  Rgb(204, 0, 0),     Rgb(234, 234, 234),
      Rgb(255, 255, 0),   Rgb(0, 204, 102),  Rgb(128, 128, 0),   Rgb(0, 102, 102)};
  std::array<std::int32_t, 32> colours{};
  // The second sixteen repeat the first, except that two colours trade places: 25 would repeat
  // base[9] and gets base[13], 29 would repeat base[13] and gets base[9].
  for (std::size_t i = 0; i < 32; ++i) colours[i] = base[i % 16];
  colours[25] = base[13];
  colours[29] = base[9];
  return colours;
}

std::string TimeSeriesItemText(const RunInputs& run, const TimeSeriesChannel& c, int instruments_of_quantity) {
  // An instrument number above kMaxInstruments gets an empty height text instead of a lookup in
  // Heights.
  const std::string height =
      c.instrument <= kMaxInstruments ? SingleText(run.Heights[std::size_t(c.instrument)]) : std::string();
  const std::string& name = run.QuantityNames[std::size_t(c.quantity)];
  if (c.quantity == kWindSpeed || c.quantity == kWindSpeedSdv || c.quantity == kGust) {
    return name + " at " + height + "m height";
  }
  // The run's flags decide whether a control signal carries a minimum speed or a direction
  // deviation. BuildListAndPlots chooses the axis by the same tests, so text and axis must be
  // changed together.
  if (c.quantity == kControlSignalB && run.ControlBIsUmin) return "Min Wind Speed at " + height + "m height";
  if (c.quantity == kControlSignalA && run.ControlAIsDirSdv) {
    return instruments_of_quantity > 1 ? "SDV of Direction-" + std::to_string(c.instrument) : "SDV of Direction";
  }
  // Every other channel, vanes included, by its quantity and number: no input states a vane's
  // height, and the k-th vane need not stand at the k-th anemometer's.
  return instruments_of_quantity > 1 ? name + std::to_string(c.instrument) : name;
}

namespace {

void BuildListAndPlots(TimeSeriesViewer& v, const RunInputs& run) {
  const std::vector<TimeSeriesChannel> channels = TimeSeriesChannels(run);
  const int anemometers = run.InstrumentCount[kWindSpeed];
  const int vanes = run.InstrumentCount[kWindDirection];
  v.PlotColours = TimeSeriesPlotColours();

  v.axes.clear();
  TimeSeriesAxis time_axis{"Time", false, 0, 0, "d mmm yyyy h:nn:ss", 0, 0};
  // front() and back() are undefined on an empty vector, so without records the axis keeps the
  // range 0 to 0.
  if (!v.SignalTimes.empty()) {
    time_axis.minimum = v.SignalTimes.front();
    time_axis.maximum = v.SignalTimes.back();
  }
  // The order of these three is fixed: items refer to speed as axis 2 and direction as axis 3, and
  // the Replot handler treats indexes 0 and 2 specially.
  v.axes.push_back(time_axis);
  v.axes.push_back({"Wind Speed [m/s]", true, 0, 0, "", 0, 0});
  v.axes.push_back({"Wind Direction [deg]", false, 0, 360, "", 45, 15});
  v.interaction_mode = 7;

  v.items.clear();
  std::array<bool, kQuantityCount + 1> axis_made{};
  std::array<int, kQuantityCount + 1> own_axis{};
  for (std::size_t c = 0; c < channels.size(); ++c) {
    const TimeSeriesChannel& ch = channels[c];
    TimeSeriesItem item;
    item.quantity = ch.quantity;
    item.instrument = ch.instrument;
    item.text = TimeSeriesItemText(run, ch, run.InstrumentCount[std::size_t(ch.quantity)]);
    const int p = int(c) + 1;
    // With 3 anemometers and 2 vanes, positions 4 and 5 are directions. This needs wind speed and
    // wind direction to be the first two quantities in the channel order.
    item.direction = vanes >= 1 && p > anemometers && p <= anemometers + vanes;
    // The colour table has 32 entries; from the 33rd item on, the colour stays unset.
    const bool coloured = p <= 32;
    if (item.direction) {
      item.line_style = 0;
      item.point_style = 19;
      item.axis = 3;
    } else {
      item.line_style = 1;
      const int q = ch.quantity;
      if (q == kWindSpeed || q == kWindSpeedSdv || q == kGust || (q == kControlSignalB && run.ControlBIsUmin)) {
        item.axis = 2;
      } else if (q == kControlSignalA && run.ControlAIsDirSdv) {
        item.axis = 3;
      } else {
        // The first channel of such a quantity creates its axis and later ones share it. The size
        // after push_back is already the 1-based number, so the first extra axis is 4.
        if (!axis_made[std::size_t(q)]) {
          v.axes.push_back({run.QuantityNames[std::size_t(q)] + " [" + run.QuantityUnits[std::size_t(q)] + "]", true,
                            0, 0, "", 0, 0});
          axis_made[std::size_t(q)] = true;
          own_axis[std::size_t(q)] = int(v.axes.size());
        }
        item.axis = own_axis[std::size_t(q)];
      }
    }
    if (coloured) item.colour = v.PlotColours[std::size_t(p - 1)];
    v.items.push_back(item);
  }
  // The reference anemometer and the reference vane start checked.
  v.ListReady = false;
  const int ref_speed = run.ReferenceInstrument[kWindSpeed];
  if (ref_speed >= 1 && ref_speed <= int(v.items.size())) v.items[std::size_t(ref_speed - 1)].checked = true;
  // Vanes follow the anemometers in the list: with 3 anemometers, reference vane 1 is item 4, at
  // index 3.
  const int ref_vane = anemometers + run.ReferenceInstrument[kWindDirection];
  if (vanes >= 1 && ref_vane >= 1 && ref_vane <= int(v.items.size())) v.items[std::size_t(ref_vane - 1)].checked = true;
  v.ListReady = true;
}

}  // namespace

bool LoadTimeSeriesViewer(TimeSeriesViewer& v, GraphForm& form, const EngineFunctions& engine,
                          const GraphMethodTable& methods) {
  Application& app = form.app;
  const RunState& run = form.run;
  app.SetStatusBar("Loading Time-Series Viewer....");
  v.help_text = std::string("Change of the View Mode:") + "\r\r" + "Click the mouse button on the graph, Hold it down and Drag it";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(form.File(kSeriesFile), ec)) {
    app.ui().Message("A necessary file was NOT found (Velantis.tsv)", "Velantis: Warning", MsgIcon::Exclamation,
                     MsgButtons::Ok);
    return false;
  }
  // TimeSeriesViewerTerminate does nothing while close_enabled is false, so a Terminate during the
  // load leaves the series in place.
  v.replot_enabled = false;
  v.close_enabled = false;
  v.series = ReadTimeSeriesFile(form.File(kSeriesFile), run);

  v.caption = "Converting time...";
  if (engine.timeunpack == nullptr) throw std::runtime_error("The engine library does not export timeunpack");
  v.SignalTimes.clear();
  v.SignalTimes.reserve(v.series.packed_times.size());
  // The engine splits each packed time into six 16-bit parts. Results are appended in record
  // order, so SignalTimes[i] belongs to record i.
  for (const std::int32_t packed : v.series.packed_times) {
    std::int16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    engine.timeunpack(&packed, &y, &mo, &d, &h, &mi, &se);
    v.SignalTimes.push_back(DateTimeFromParts(y, mo, d, h, mi, se));
  }
  // PE_Polar_Graphs receives the form and not the viewer, so the times are handed over before it
  // runs.
  form.ViewerTimes = v.SignalTimes;

  v.caption = "Drawing...";
  v.caption = "Velantis Time-Series Viewer";
  v.graph_caption.clear();
  BuildListAndPlots(v, run);

  PE_Polar_Graphs(form, methods, {"PE_DirSDVvsDir", "PE_UminUmaxUsdvUave"});
  v.replot_enabled = true;
  v.close_enabled = true;
  return true;
}

}  // namespace velantis
