/*
 * Holds the helpers the correlation pictures share: the context built once per drawing call, its
 * two graph controls, and the texts and fonts. The context keeps only references to the run, sheet
 * and engine functions, so these must outlive it. A drawing step takes a control through Xy or
 * Polar, fills it and passes it to ExportCorrPicture.
 */
#include "correlation/corr_graph_support.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "pictures/graph_export.h"
#include "pictures/graphsa_support.h"
#include "velantis2_number_format.h"

namespace velantis {

CorrGraphContext::CorrGraphContext(const CorrelationRun& r, Worksheet& sheet, const EngineFunctions& e)
    : run(r), belvanne(sheet), engine(e) {
  form.Pesgo1.picture_folder = Folder();
  form.Pepso1.picture_folder = Folder();
  form.CompassLabels = CompassLabelTexts(r.GreekResults);
}

// The folder is set after the reset, so it holds whatever Reset clears. With reset false, settings
// of the previous picture remain in the control.
XyGraph& CorrGraphContext::Xy(bool reset) {
  if (reset) form.Pesgo1.Reset();
  form.Pesgo1.picture_folder = Folder();
  return form.Pesgo1;
}

PolarGraph& CorrGraphContext::Polar(bool reset) {
  if (reset) form.Pepso1.Reset();
  form.Pepso1.picture_folder = Folder();
  return form.Pepso1;
}

void RequireEngineFunction(const void* function, const char* name) {
  if (function == nullptr) throw std::runtime_error(std::string("The engine library does not export ") + name);
}

std::string CorrTimeText(float step_minutes, bool greek) {
  if (step_minutes >= 60) return BlankedGraphNumber(step_minutes / 60.0f) + (greek ? "ωρα" : "h");
  return BlankedGraphNumber(step_minutes) + (greek ? "λεπτα" : "min");
}

std::string FixedThreeDecimals(double value, const std::string& decimal_separator) {
  std::string text = numbers::FormatFixed(value, 3);
  // A small negative such as -0.0004 rounds to "-0.000"; the sign is dropped.
  if (text == "-0.000") text = "0.000";
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, decimal_separator);
  return text;
}

void SetCorrFonts(GraphModel& g) {
  g.title_font = "Verdana";
  g.label_font = "Arial";
}

void ExportCorrPicture(GraphModel& g, int width, int height, const std::string& file) {
  WriteGraphPicture(g, width, height, file);
}

}  // namespace velantis
