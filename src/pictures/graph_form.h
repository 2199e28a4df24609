#pragma once

// The off-screen state every graph picture is drawn with (the form of the graph methods without
// its window: the two graph controls, the compass labels and the run they draw for) and the
// table through which the graph methods are called by name, each failing alone.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures/graph_model.h"
#include "results/best_sectors.h"

namespace velantis {

class Application;
class SettingsStore;
struct EngineFunctions;
struct RunState;

// The form-level state of the graph methods (`UserForm1` without its window).
struct GraphForm {
  // The form draws for `run_state` and records its failed graphs in the run's failed steps.
  GraphForm(Application& application, RunState& run_state);

  Application& app;
  const RunState& run;
  // The run's list of failed steps ("name: reason").
  std::vector<std::string>& failed_steps;
  // The best sectors of the run's direction distribution (none when it was not read).
  BestSectors best_sectors;
  XyGraph Pesgo1;    // the x-y graph control
  PolarGraph Pepso1; // the polar graph control
  // Filled by PE_Polar_Graphs before its first polar graph; read by every polar graph after it.
  std::array<std::string, 8> CompassLabels{};
  // Date and time (host date serials) of each record of the loaded time series (`ViewerTimes`).
  std::vector<double> ViewerTimes;
  // The engine's functions, for the graphs that bin through it (dir_binning); null when the
  // engine is not loaded.
  const EngineFunctions* engine = nullptr;
  // The per-user settings (registry values that some graphs read); null when not given.
  SettingsStore* settings = nullptr;
  // Threads that PE_Polar_Graphs draws its pictures on (1: one picture after the other).
  unsigned drawing_threads = 1;

  // The working folder: where the input files are read and the pictures written.
  std::filesystem::path Folder() const;
  // Folder() / name.
  std::filesystem::path File(const std::string& name) const;
};

using GraphMethod = std::function<void(GraphForm&)>;

struct GraphMethodEntry {
  std::string name;
  GraphMethod call;  // empty: not available in this version
};

using GraphMethodTable = std::vector<GraphMethodEntry>;

// The method of that name in the table; an empty function when it is absent or not built.
GraphMethod FindGraphMethod(const GraphMethodTable& table, const std::string& name);

// Calls the named method when the table has it; returns whether it was called. A method that
// fails ends alone: its failure is recorded as a failed step of the run (named in the run's
// summary) and the next method is drawn.
bool CallGraphMethod(const GraphMethodTable& table, const std::string& name, GraphForm& form);

// Runs one graph step (a method or another picture family) on its own: a failure is recorded as a
// failed step of the run and shown in the status bar. False when it failed.
bool RunGraphStep(GraphForm& form, const std::string& name, const std::function<void()>& step);

}  // namespace velantis
