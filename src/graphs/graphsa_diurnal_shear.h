#pragma once

// The two steps of PE_Diurnal_Shear_Exp and the setting they share: the speed range and the
// sector choice read from DWSconstants, "ws2.png" over all sectors, and "ws3.png" per month
// over the chosen sectors, preceded by the warning when the chosen sector is not the best one.

namespace velantis {

struct GraphForm;
class SettingsStore;

struct DiurnalSelection {
  double u1 = 7;            // speed range, m/s
  double u2 = 10;
  bool all_sectors = false;
  int chosen_sector = 0;    // 0 with all_sectors
};

// Reads DWSconstants ("0710best" written and used when empty; "best" takes `best_sector`).
// Throws std::runtime_error naming the setting when it holds no speed range or sector.
DiurnalSelection ReadDiurnalSelection(SettingsStore& store, int best_sector);

// The same, but a value that holds no speed range or sector gives the default selection
// ("0710best"), and `problem` says why the value was not used (empty when it was).
DiurnalSelection ReadDiurnalSelectionOrDefault(SettingsStore& store, int best_sector, std::string& problem);

// "ws2.png": every month and sector (the sector choice does not apply).
void DrawDiurnalShearAllData(GraphForm& form, const DiurnalSelection& selection);

// The warning, then "ws3.png". Throws std::runtime_error for a sector number above 64.
void DrawDiurnalShearPerMonth(GraphForm& form, const DiurnalSelection& selection);

}  // namespace velantis
