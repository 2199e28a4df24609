#pragma once

// The Run's step that opens the time-series viewer form. Without a window the form is built,
// prepared as the Run shows it, loaded from Velantis.tsv (which draws the graph methods'
// pictures), its view written as a picture when the command line asks for one, and then closed
// as its Close button does, which deletes Velantis.tsv.

namespace velantis {

class Application;
struct BestSectors;
struct RunState;

// `best` reaches the graphs that draw the best direction sector.
void OpenTimeSeriesViewerForm(Application& app, RunState& run, const BestSectors& best);

}  // namespace velantis
