#pragma once

// The order of the output steps of the Run (steps 28 to 37), as one table. Each row names an
// operation and holds its function; a row without a function is an operation this version does
// not have yet, which the run skips with a status text and a line in the run log
// (VelantisRun.log in the working folder). A step that fails is recorded as a failed step of the
// run (RunState::FailedSteps, named in the summary that ends the command), shown in the status bar
// and the run log, and the run goes on with the next step; the run then never ends "Ready !".

#include <functional>
#include <string>
#include <vector>

namespace velantis {

class Application;
struct RunState;

using OutputBuilder = std::function<void(Application&, RunState&)>;

struct OutputStep {
  std::string name;
  OutputBuilder call;  // empty: not available in this version
};

struct OutputSequenceSteps {
  OutputStep polar_tables;                  // step 28
  std::vector<OutputStep> sheet_builders;   // step 33, before the hourly quantity pairs
  // The hourly quantity pairs of step 33 (record slot, quantity, TempData column, sheet).
  std::function<void(Application&, RunState&, int, int, int)> write_signal_means;
  std::function<void(Application&, RunState&, int, int, const std::string&, int)> build_signal_charts;
  std::function<void(Application&, RunState&, const std::string&)> create_result_sheet;
  std::vector<OutputStep> late_builders;    // step 33, after the pairs
  std::vector<OutputStep> refresh;          // step 35
  OutputStep open_viewer;                   // step 36
  OutputStep insert_shear_pictures;         // step 37
  OutputStep time_series_check_sheet;       // step 37
};

// The steps of this version, in the fixed order of the Run.
const OutputSequenceSteps& DefaultOutputSequenceSteps();

// Steps 28 to 37 with the given steps (the Run uses the default ones).
void RunOutputSequence(Application& app, RunState& state, const OutputSequenceSteps& steps);

// File name of the run log in the working folder.
inline constexpr const char* kRunLogName = "VelantisRun.log";

}  // namespace velantis
