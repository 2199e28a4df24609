#pragma once

// The state of one Run, as the Run driver holds it: what the Run reads (RunInputs), what the
// engine gives back (EngineResults), where the output steps place things (OutputCursor), the
// best sectors handed from the bar charts to the graphs, and the driver's own bookkeeping.
// Builders take the parts they read as const and the cursor only where they place things.
// One RunState object lives per command; nothing of it is global. Per-quantity and
// per-instrument tables are 1-based like the sheets they come from (element 0 unused).

#include <functional>
#include <string>
#include <vector>

#include "results/best_sectors.h"
#include "results/engine_results.h"
#include "results/output_cursor.h"
#include "results/run_inputs.h"

namespace velantis {

struct RunState : RunInputs, EngineResults {
  bool AbortRun = false;
  // Steps of the run that failed ("name: reason"), in the order they failed; the run then ends
  // completed with failed steps, naming each.
  std::vector<std::string> FailedSteps;
  // The engine's data-quality log as kept beside the workbook by this run; empty when none was.
  std::string KeptLogFile;
  bool SavedDisplayStatusBar = true;
  float PreviousAddinVersion = -1;
  float PreviousLibraryVersion = -1;
  // Told the name of each phase of the run as it starts ("engine", "sheets", "pictures",
  // "placing", "finishing") and "done" at the end; empty unless a caller times the run.
  std::function<void(const char* phase)> PhaseStarted;

  OutputCursor Cursor;
  // Found by the direction bar charts, handed to the graphs.
  BestSectors BestSectorsFound;
};

inline void MarkRunPhase(const RunState& s, const char* phase) {
  if (s.PhaseStarted) s.PhaseStarted(phase);
}

}  // namespace velantis
