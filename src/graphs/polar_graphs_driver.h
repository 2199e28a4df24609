#pragma once

// `PE_Polar_Graphs`: fills the compass labels, draws the tower-shadow, turbulence and shear
// polar pictures and calls the other graph methods in their fixed order, each only when the
// run's instruments allow it.

#include "graphs/graph_methods.h"

namespace velantis {

struct RunInputs;

// The methods called, by name, in the order they are called, for the run of `form`.
std::vector<std::string> PolarGraphsCallOrder(const RunInputs& run);

// Draws through `methods`, then the `methods_after` by name; a method the table lacks is skipped.
// The pictures are drawn on form.drawing_threads threads (see DrawGraphJobs); the input files
// of the pictures are removed (under the erase option) once all are drawn.
void PE_Polar_Graphs(GraphForm& form, const GraphMethodTable& methods = DefaultGraphMethods(),
                     const std::vector<std::string>& methods_after = {});

}  // namespace velantis
