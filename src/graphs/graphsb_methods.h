#pragma once

// The graph methods of the flow inclination, direction SDV, binned shear, vertical profile,
// speed SDV, speed-versus-direction and minimum/maximum speed pictures. Each tests its own
// condition, reads its input file from the working folder, writes its pictures there and
// deletes its input file when the erase option is on.

#include <string>
#include <vector>

#include "graphs/graph_methods.h"

namespace velantis {

void PE_InclAngleVsDir(GraphForm& form);    // InclVsDir<k>.png, ref_flowangle_in_bins.png, flowangles_in_bins.png
void PE_DirSDVvsU(GraphForm& form);         // SigDirVsU<k>.png
void PE_BinnedShearVsDir(GraphForm& form);  // BinPolarWS.png
void PE_VerticalProfile(GraphForm& form);   // uh<s>.png, dh<s>.png
void PE_UsdvVsUave(GraphForm& form);        // usdv_vs_u<k>.png, its zoom, ti_vs_u<k>.png
void PE_UaveVsDIRave(GraphForm& form);      // uave_vs_dirave<k>.png and its zoom
void PE_DirSDVvsDir(GraphForm& form);       // dirsdv_vs_dir<k>, dirsdv_vs_u<k>, polar_DirSdv<k>, SigmaDir<n>, polar_DirSdvRatio<n>
void PE_UminUmaxUsdvUave(GraphForm& form);  // umaxmin_vs_uave<k>, f1_vs_time<k>, f1_vs_uave<k>, f1_vs_dir<k>
// The f1 time graph of one anemometer: f1 of record j at the viewer's time j (a record beyond the
// viewer's times is left out), the time axis in dates; h is the anemometer's height text.
void DrawF1AgainstTime(GraphForm& form, const std::vector<float>& f1, const std::string& h,
                       const std::string& averaging, const std::string& file);

}  // namespace velantis
