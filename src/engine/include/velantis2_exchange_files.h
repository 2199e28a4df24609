// Names of the files that the add-in and the engine exchange through the working folder: the
// inputs the add-in writes before a call and the outputs the engine writes for the sheets,
// graphs and messages. Both sides spell a name only through these constants.
#ifndef VELANTIS2_EXCHANGE_FILES_H
#define VELANTIS2_EXCHANGE_FILES_H

#ifdef __cplusplus

#include <string>

namespace velantis::exchange_file {

// ---- Main run (vesk) ----
// Inputs.
inline constexpr char kRunSettings[] = "vesk.ini";
inline constexpr char kExcludedPeriods[] = "PeriodsToExclude.txt";
inline constexpr char kModifyShear[] = "ModifyShear.txt";  // the shear table to export or to import
// Outputs.
inline constexpr char kEngineLog[] = "Velantis.log";
// The line of the engine's log that says, in words for the user, why a data file stopped the run
// (a file that is no text, the separator taken, a date that is no day of its month); the add-in
// adds it to the message of the result code.
inline constexpr char kStopCauseMark[] = "Cause of the stop: ";
inline constexpr char kWeibullBins[] = "vesk.wbl";
inline constexpr char kSectorTurbulence[] = "vesk.t10";
inline constexpr char kSectorBars[] = "vesk.bar";
inline constexpr char kMonthlySectors[] = "vesk.12s";
inline constexpr char kDiurnal[] = "vesk.hou";
inline constexpr char kMonthlyDiurnal[] = "vesk.12m";
inline constexpr char kSpeedBinStats[] = "U_bin_stats.txt";
inline constexpr char kTiBinStats[] = "TI_bin_stats.txt";
inline constexpr char kHubTiBinStats[] = "TIhub_bin_stats.txt";
inline constexpr char kCraneDays[] = "monthly_days_for_crane_works.txt";
inline constexpr char kMonthlyDistributions[] = "12dd.txt";
inline constexpr char kHubMonthlyDistributions[] = "12dd-hub.txt";
inline constexpr char kWaspTab[] = "Wasp.tab";
inline constexpr char kHubWaspTab[] = "Wasp-hh.tab";
inline constexpr char kMonthlyStats[] = "12months_stat.txt";
inline constexpr char kAnnexK[] = "AnnexK.txt";
inline constexpr char kHubProfile[] = "Uhub_d.txt";
inline constexpr char kPowerLaw[] = "PowerLaw.txt";
inline constexpr char kTurbulenceByHeight[] = "TurbHigh.txt";
inline constexpr char kTimeSeries[] = "Velantis.tsv";
inline constexpr char kTowerShadow[] = "TowerShadow.bin";
inline constexpr char kTiPolar[] = "TI_polar.bin";
inline constexpr char kAnemometerComparison[] = "AnemCalibr.bin";
inline constexpr char kVaneComparison[] = "VaneCalibr.bin";
inline constexpr char kShearBySpeed[] = "ws1.bin";
inline constexpr char kShearPerTemperature[] = "WShearPerTemp.bin";
inline constexpr char kShearTemperaturePairs[] = "ws_temp.bin";
inline constexpr char kInclinationVsDirection[] = "InclAngleVsDir.txt";
inline constexpr char kInclinationPolar[] = "InclAngPolar.bin";
inline constexpr char kDirectionSdv[] = "SigmaDir.txt";
inline constexpr char kDirectionSdvVsDirection[] = "dirsdv_vs_dir.bin";
inline constexpr char kShearPolar[] = "WS_polar.bin";
inline constexpr char kVerticalProfile[] = "VertProf.txt";
inline constexpr char kSpeedSdvVsSpeed[] = "usdv_vs_u.bin";
inline constexpr char kSpeedVsDirection[] = "Uave_vs_DirAve.bin";
inline constexpr char kMinMaxSpeeds[] = "windspeeds.bin";
// Turbulence intensity vs shear of the main (pass 1) and second (pass 2) sector, day and night.
inline std::string DayTiVsShear(int pass) { return "DayTIvsShear" + std::to_string(pass) + ".bin"; }
inline std::string NightTiVsShear(int pass) { return "NigTIvsShear" + std::to_string(pass) + ".bin"; }

// ---- Correlation run (belvanne) ----
// Inputs.
inline constexpr char kCorrelationSettings[] = "Belvanne.Ini";
inline constexpr char kWaspTabAdjustment[] = "WaspTabAdj.txt";  // the TAB file to adjust
// Outputs.
inline constexpr char kCorrelationFault[] = "e.txt";
inline constexpr char kDailyCorrelation[] = "belvanne.txt";
inline constexpr char kSpeedUp[] = "speedup.txt";
inline constexpr char kConcurrentSpeedDirection[] = "sync-udir.bin";
inline constexpr char kInitialSeries[] = "ref0-inc0.bin";
inline constexpr char kCommonSeries[] = "ref-inc.bin";
inline constexpr char kConcurrentSeries[] = "sync.bin";
inline constexpr char kDirectionDistribution[] = "pdir.bin";
inline constexpr char kSpeedDistribution[] = "pu.bin";
inline constexpr char kPredictedSeries[] = "pred.bin";
// The adjusted copy of a TAB file: its stem followed by this.
inline constexpr char kAdjustedTabSuffix[] = "_adjusted.tab";

}  // namespace velantis::exchange_file

#endif  // __cplusplus
#endif  // VELANTIS2_EXCHANGE_FILES_H
