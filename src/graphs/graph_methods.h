#pragma once

// The graph methods of the viewer form and the off-screen state they share: the two graph
// controls, the compass labels and the run they draw for. `PE_Polar_Graphs` calls the methods
// through a table by name, so each family of graphs plugs its method into its row of
// DefaultGraphMethods() (graph_methods.cpp) with a one-line edit; a row without a function is
// skipped.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphs/plot/graph_model.h"

namespace velantis {

class Application;
class SettingsStore;
struct EngineFunctions;
struct RunState;

// The form-level state of the graph methods (`UserForm1` without its window).
struct GraphForm {
  GraphForm(Application& application, RunState& run_state);

  Application& app;
  RunState& run;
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

// Every graph method by name, in no particular order. Names: PE_TI_Polar_Graphs (the turbulence
// polar pictures drawn by PE_Polar_Graphs), PE_ShearVsDir ("ws4.png"), PE_Anem_Calibr_Graphs,
// PE_All_Shear_Exp, PE_Temperature_and_Shear_Exp, PE_Diurnal_Shear_Exp, PE_Vane_Calibr_Graphs,
// PE_TIvsShear, PE_BinnedShearVsDir, PE_UsdvVsUave, PE_UaveVsDIRave, PE_DirSDVvsU,
// PE_InclAngleVsDir, PE_VerticalProfile, PE_DirSDVvsDir, PE_UminUmaxUsdvUave.
const GraphMethodTable& DefaultGraphMethods();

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
