/*
 * Binds the name of each graph method to its function, so that callers can find a method by name
 * without including its family's header.
 */
#include "graphs/graph_methods.h"

#include "graphs/graphsa_graphs.h"
#include "graphs/graphsb_methods.h"

namespace velantis {

// The table is built at the first call and then shared. PE_Diurnal_Shear_Exp has two overloads, so
// its row uses a lambda to pick the one that takes only the form.
const GraphMethodTable& DefaultGraphMethods() {
  // One row per method; a family adds its function to its row.
  static const GraphMethodTable table = {
      {"PE_TI_Polar_Graphs", PE_TI_Polar_Graphs},
      {"PE_ShearVsDir", PE_ShearVsDir},
      {"PE_Anem_Calibr_Graphs", PE_Anem_Calibr_Graphs},
      {"PE_All_Shear_Exp", PE_All_Shear_Exp},
      {"PE_Temperature_and_Shear_Exp", PE_Temperature_and_Shear_Exp},
      {"PE_Diurnal_Shear_Exp", [](GraphForm& f) { PE_Diurnal_Shear_Exp(f); }},
      {"PE_Vane_Calibr_Graphs", PE_Vane_Calibr_Graphs},
      {"PE_TIvsShear", PE_TIvsShear},
      {"PE_BinnedShearVsDir", PE_BinnedShearVsDir},
      {"PE_UsdvVsUave", PE_UsdvVsUave},
      {"PE_UaveVsDIRave", PE_UaveVsDIRave},
      {"PE_DirSDVvsU", PE_DirSDVvsU},
      {"PE_InclAngleVsDir", PE_InclAngleVsDir},
      {"PE_VerticalProfile", PE_VerticalProfile},
      {"PE_DirSDVvsDir", PE_DirSDVvsDir},
      {"PE_UminUmaxUsdvUave", PE_UminUmaxUsdvUave},
  };
  return table;
}

}  // namespace velantis
