#pragma once

// The graph methods of the viewer form. `PE_Polar_Graphs` calls them through a table by name, so
// each family of graphs plugs its method into its row of DefaultGraphMethods()
// (graph_methods.cpp) with a one-line edit; a row without a function is skipped.

#include "pictures/graph_form.h"

namespace velantis {

// Every graph method by name, in no particular order. Names: PE_TI_Polar_Graphs (the turbulence
// polar pictures drawn by PE_Polar_Graphs), PE_ShearVsDir ("ws4.png"), PE_Anem_Calibr_Graphs,
// PE_All_Shear_Exp, PE_Temperature_and_Shear_Exp, PE_Diurnal_Shear_Exp, PE_Vane_Calibr_Graphs,
// PE_TIvsShear, PE_BinnedShearVsDir, PE_UsdvVsUave, PE_UaveVsDIRave, PE_DirSDVvsU,
// PE_InclAngleVsDir, PE_VerticalProfile, PE_DirSDVvsDir, PE_UminUmaxUsdvUave.
const GraphMethodTable& DefaultGraphMethods();

}  // namespace velantis
