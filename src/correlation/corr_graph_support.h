#pragma once

// What the correlation pictures share: the off-screen form with its two graph controls, the
// run's state they read, the language and wording choices, and the number texts.

#include <array>
#include <filesystem>
#include <string>

#include "correlation/corr_run_state.h"
#include "correlation/corr_series_files.h"
#include "host/text/vb_number.h"
#include "pictures/graph_model.h"
#include "velantis2_slots.h"

namespace velantis {

struct EngineFunctions;
class Worksheet;

// The hidden form of the correlation pictures: the x-y control, the polar control and the
// compass labels of the polar pictures.
struct CorrGraphForm {
  XyGraph Pesgo1;
  PolarGraph Pepso1;
  std::array<std::string, 8> CompassLabels{};
};

// One DrawCorrelationGraphs call: the run, the Belvanne sheet, the engine functions, the form
// and the series headers that ref-inc.bin leaves for sync.bin.
struct CorrGraphContext {
  CorrGraphContext(const CorrelationRun& r, Worksheet& sheet, const EngineFunctions& e);
  const CorrelationRun& run;
  Worksheet& belvanne;
  const EngineFunctions& engine;
  CorrGraphForm form;
  CorrSeriesHeaders headers;

  std::filesystem::path Folder() const { return std::filesystem::path(run.TempDir); }
  std::filesystem::path File(const std::string& name) const { return Folder() / name; }
  bool Greek() const { return run.GreekResults; }
  // kCommonStepMinutes, the common time step in minutes; kPeriodHours, the period length in hours.
  float TimeStep() const { return run.Settings[belvanne_slot::kCommonStepMinutes]; }
  // The x-y control, reset (or not) and aimed at the working folder.
  XyGraph& Xy(bool reset = true);
  PolarGraph& Polar(bool reset = true);
};

// Throws std::runtime_error naming the engine function when it is missing.
void RequireEngineFunction(const void* function, const char* name);

// The time text of the subtitles: the number text of step / 60 and "h" (Greek "ωρα") from 60
// minutes on, else the number text of the step and "min" (Greek "λεπτα").
std::string CorrTimeText(float step_minutes, bool greek);

// A number in the fixed form "0.000" with the host's decimal separator.
std::string FixedThreeDecimals(double value, const std::string& decimal_separator);

// The fonts of every correlation picture: "Verdana" titles, "Arial" labels.
void SetCorrFonts(GraphModel& g);

// Export option 200, size, bare file name, then the write action.
void ExportCorrPicture(GraphModel& g, int width, int height, const std::string& file);

}  // namespace velantis
