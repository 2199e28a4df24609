/*
 * Prepares graph models for drawing and triggers their picture export. A polar picture needs the
 * compass labels filled in the form first, because the start step copies them into the graph.
 * Fonts and data follow that start, since its reset clears them, and the export comes last.
 */
#include "pictures/graph_export.h"

#include <filesystem>
#include <system_error>

#include "pictures/graph_form.h"
#include "pictures/graph_model.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "results/sheet_builder_support.h"

namespace velantis {

std::array<std::string, 8> CompassLabelTexts(bool greek) {
  if (greek) return {" Β ", " ΒΔ", " Δ ", " ΝΔ", " Ν ", " ΝΑ", " Α ", " ΒΑ"};
  return {" N ", " NW", " W ", " SW", " S ", " SE", " E ", " NE"};
}

void FillCompassLabels(GraphForm& form) { form.CompassLabels = CompassLabelTexts(form.run.GreekResults); }

std::string PlainGraphNumber(double value) {
  // StrSingle puts a blank before a number that is not negative, so 40 arrives as " 40" and leaves
  // as "40"; "-2" has no blank to cut.
  const std::string text = StrSingle(static_cast<float>(value));
  return text.starts_with(' ') ? text.substr(1) : text;
}

std::string BlankedGraphNumber(double value) { return StrSingle(static_cast<float>(value)); }

void SetCompassPolar(const GraphForm& form, PolarGraph& g, double tick_step) {
  g.compass_orientation = true;
  g.zero_angle_setting = 90;
  g.angle_grid_manual = true;
  g.angle_grid_step = 45;
  g.angle_tick_step = tick_step;
  g.angle_labels = form.CompassLabels;
}

void StartCompassPolarGraph(const GraphForm& form, PolarGraph& g, double tick_step, bool missing_points) {
  g.Reset();
  SetCompassPolar(form, g, tick_step);
  if (missing_points) {
    g.SetMissingMarks(kMissingPoint);
    g.gap_at_missing = true;
  }
}

void EraseIfAsked(const GraphForm& form, const std::string& name) { EraseAfterReading(form.run, form.File(name)); }

void SetStandardGraphFonts(GraphModel& g, double size_factor, const std::string& label_font) {
  g.font_size_class = 0;
  g.font_size_factor = size_factor;
  g.title_font = "Verdana";
  g.subtitle_bold = false;
  g.label_font = label_font;
}

void WriteGraphPicture(GraphModel& g, int width, int height, const std::string& file) {
  // These fields are checked only when the command runs: a name with a folder in it or a size of
  // zero throws there.
  g.export_setting = 200;
  g.export_width = width;
  g.export_height = height;
  g.export_file = file;
  g.Command(kCommandWritePicture);
}

}  // namespace velantis
