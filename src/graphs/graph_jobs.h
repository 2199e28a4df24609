#pragma once

// Graph pictures drawn side by side. Each job draws with its own copy of the form (its own graph
// controls, compass labels and viewer times), so a picture is the same whichever thread draws it
// and whatever was drawn before it. Jobs that may show a message or read the settings or the
// workbook run on the calling thread, in their order; the others go to a pool of threads. The
// pictures a job writes through the form's two graph controls are handed over as copies of the
// graph and drawn by whichever thread is free, so that a job of many pictures does not hold up
// the end. When jobs fail, the failure of the first failing job (in the order given) is rethrown
// once every job and picture has ended; else that of the first picture that could not be drawn.

#include <functional>
#include <string>
#include <vector>

#include "graphs/graph_methods.h"

namespace velantis {

struct GraphJob {
  std::string name;
  std::function<void(GraphForm&)> draw;
  bool on_calling_thread = false;
};

// Draws the jobs on up to `threads` threads in all (the calling thread included); 1 draws them one
// after the other in their order.
void DrawGraphJobs(const GraphForm& form, const std::vector<GraphJob>& jobs, unsigned threads);

// The threads for drawing on this machine: its processors, at most 8; the environment variable
// VELANTIS_DRAWING_THREADS sets another number (1 draws one picture after the other).
unsigned DefaultDrawingThreads();

}  // namespace velantis
