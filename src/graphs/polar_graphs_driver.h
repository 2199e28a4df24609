#pragma once

// `PE_Polar_Graphs`: fills the compass labels, draws the tower-shadow, turbulence and shear
// polar pictures and calls the other graph methods in their fixed order, each only when the
// run's instruments allow it.

#include "graphs/graph_methods.h"

namespace velantis {

// The methods called, by name, in the order they are called, for the run of `form`.
std::vector<std::string> PolarGraphsCallOrder(const RunState& run);

// Draws through `methods`; a method the table lacks is skipped.
void PE_Polar_Graphs(GraphForm& form, const GraphMethodTable& methods = DefaultGraphMethods());

}  // namespace velantis
