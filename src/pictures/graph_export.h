#pragma once

// The common steps of every graph picture: the compass labels of the polar graphs, the numbers
// joined into graph texts, the start of a polar graph over compass directions, the fonts, and
// the export that writes the PNG file into the working folder.

#include <array>
#include <string>

namespace velantis {

struct GraphForm;
class GraphModel;
class PolarGraph;

// The eight angle labels in their index order (N, NW, W, SW, S, SE, E, NE), 3 characters each,
// English or Greek.
std::array<std::string, 8> CompassLabelTexts(bool greek);

// Fills the form's CompassLabels by the run's GreekResults.
void FillCompassLabels(GraphForm& form);

// A number joined into a graph text: the shortest form of a Single with "." and no zero before
// the point ("40", "16.5", ".5"), and the same form after one blank when not negative (" 4",
// " .5"; "-2" keeps its sign in the blank's place).
std::string PlainGraphNumber(double value);
std::string BlankedGraphNumber(double value);

// Compass orientation (north at the top, clockwise), manual angle grid every 45 degrees with
// ticks every `tick_step` degrees and the form's compass labels.
void SetCompassPolar(const GraphForm& form, PolarGraph& g, double tick_step);

// Reset and the polar start: compass orientation (north at the top, clockwise), manual angle
// grid every 45 degrees with ticks every `tick_step` degrees, the form's compass labels, and,
// when points can be missing, the -999 marks with gaps.
void StartCompassPolarGraph(const GraphForm& form, PolarGraph& g, double tick_step, bool missing_points);

// Deletes a file of the working folder when the erase option is on; a missing file is no error.
void EraseIfAsked(const GraphForm& form, const std::string& name);

// Font size class 0, the size factor, "Verdana" titles, the label font ("Arial" unless told),
// subtitle not bold.
void SetStandardGraphFonts(GraphModel& g, double size_factor, const std::string& label_font = "Arial");

// Export setting 200, the size in pixels, the bare file name, then the write command.
void WriteGraphPicture(GraphModel& g, int width, int height, const std::string& file);

}  // namespace velantis
