#pragma once

// The turbulence, shear and instrument-comparison graph methods of the viewer form. Each draws
// on the form's hidden graph controls and writes its PNG pictures into the working folder;
// none places or deletes a picture. `PE_Polar_Graphs` calls them through the table of graph
// methods (graph_methods.cpp), each only when the run's instruments allow it.

namespace velantis {

struct GraphForm;
class Application;
class SettingsStore;
struct OutputCursor;
struct RunInputs;

// From TI_polar.bin: "ref_4ti_in_bins.png", "ref_ti_in_bins.png" and, with two or more
// anemometers, "ti_binvalues.png" and "ti_ratio<c>.png". Nothing without a speed SDV.
void PE_TI_Polar_Graphs(GraphForm& form);

// "ws4.png": mean shear exponent per direction sector from the run's shear statistics.
void PE_ShearVsDir(GraphForm& form);

// "bfl<k>.png" from AnemCalibr.bin and "vanes<k>.png" from VaneCalibr.bin.
void PE_Anem_Calibr_Graphs(GraphForm& form);
void PE_Vane_Calibr_Graphs(GraphForm& form);

// "ws1.png" from ws1.bin; "TIvsShear1.png" and "TIvsShear2.png" from the day and night files.
void PE_All_Shear_Exp(GraphForm& form);
void PE_TIvsShear(GraphForm& form);

// "ws_temp_dir<k>.png" from WShearPerTemp.bin and ws_temp.bin.
void PE_Temperature_and_Shear_Exp(GraphForm& form);

// "ws2.png" and "ws3.png" from the run's shear statistics per hour and month, over the speed
// range and sector of the setting DWSconstants of `store` (written "0710best" when empty).
void PE_Diurnal_Shear_Exp(GraphForm& form, SettingsStore& store);
// The same with the form's settings store (the current user's when the form has none).
void PE_Diurnal_Shear_Exp(GraphForm& form);

// Places the pictures of the Shear sheet from the row cursor.ShearPictureRow on, moving
// cursor.PictureRow down the grid; deletes each placed picture's file when the erase option is on.
void InsertShearPictures(Application& app, const RunInputs& state, OutputCursor& cursor);

}  // namespace velantis
