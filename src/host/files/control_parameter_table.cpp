/*
 * Holds the fixed table behind the Advanced Options and answers two questions about it: what kind
 * a row is, and whether a text found in a block fits a row's label. The table is constant and
 * handed out by reference, so callers share one copy and nothing has to be set up first. A row is
 * addressed by its position, not by its ID. The row kind is not stored but worked out from the
 * slot and the label's first character, and the label test compares only the beginning of the
 * text, counted in UTF-8 characters rather than bytes.
 */
#include "host/files/control_parameter_table.h"

#include <algorithm>
#include <string>

#include "host/text/text_tools.h"

namespace velantis {
namespace {

// Keeps "no default" apart from a default of 0, which is a real value on rows such as ID 1.
constexpr std::nullopt_t kNone = std::nullopt;

// Position is what counts here, and IDs do not follow it: ID 60 is row 1, and so stands in sheet
// row 3. Moving a row shifts the ones after it against blocks already written. A list shorter than
// kControlParameterRows still compiles and leaves rows with a null label and slot 0, which RowKind
// would take for parameters. The leading blank of a section heading is its marker, and a change
// within a label's first ten characters stops older texts from matching.
const std::array<ControlParameterRow, kControlParameterRows> kControlParameterRowsInOrder = {{
    {0, " GENERAL CHECKS", kNone, -1},
    {60, "Enable General checks (0=no, 1=yes):", 1, vesk_slot::kGeneralChecks},
    {1, "Reject Wind Speed data, if less than [m/s]:", 0, vesk_slot::kSpeedLowLimit},
    {2, "Reject Wind Speed data, if greater than [m/s]:", 90, vesk_slot::kSpeedHighLimit},
    {3, "Reject Wind Direction data, if less than [deg]:", -360, vesk_slot::kDirectionLowLimit},
    {4, "Reject Wind Direction data, if greater than [deg]:", 720, vesk_slot::kDirectionHighLimit},
    {5, "Reject identical Wind Dir. data for 3 successive time steps (0=no, 1=yes)", 1, vesk_slot::kRejectFrozenVane},
    {6, "Reject Gust Wind Speed data, if less than [m/s]:", 0, vesk_slot::kGustLowLimit},
    {7, "Reject Gust Wind Speed data, if greater than [m/s]:", 90, vesk_slot::kGustHighLimit},
    {8, "Check if Gust is greater than Average Wind Speed (0=no, 1=yes)", 1, vesk_slot::kCheckGustAboveMean},
    {9, "Reject Usdv data, if Turb.Intensity is less than [%]:", 0, vesk_slot::kTiLowLimit},
    {10, "Reject Usdv data, if Turb.Intensity is greater than [%]:", 100, vesk_slot::kTiHighLimit},
    {64, "Detect icing conditions according Measnet: temp<2° while RelHum>80% (0=no, 1=yes):", 1, vesk_slot::kIcingCheck},
    {11, "Reject successive data with identical wind speeds and Usdv=0 (0=no, 1=yes):", 1, vesk_slot::kRejectFrozenCup},
    {53, "If temperature is measured, then enable the above option only above [degC]:", 8, vesk_slot::kFrozenCupMinTemperature},
    {54, "Reject wind speed data above calms, if (Umax-Umin) / Usdv is less than:", 3, vesk_slot::kSpeedRangeRatioLow},
    {55, "Reject wind speed data above calms, if (Umax-Umin) / Usdv is greater than:", 9, vesk_slot::kSpeedRangeRatioHigh},
    {12, "Reject Temperature data, if less than [degC]:", -40, vesk_slot::kTemperatureLowLimit},
    {13, "Reject Temperature data, if greater than [degC]:", 60, vesk_slot::kTemperatureHighLimit},
    {14, "Reject Control Signal A data, if less than :", 0.1, vesk_slot::kControlALowLimit},
    {15, "Reject Control Signal A data, if greater than :", 999, vesk_slot::kControlAHighLimit},
    {16, "Reject Control Signal B data, if less than :", 0, vesk_slot::kControlBLowLimit},
    {17, "Reject Control Signal B data, if greater than :", 99, vesk_slot::kControlBHighLimit},
    {18, "Reject Control Signal C data, if less than :", -0.4, vesk_slot::kControlCLowLimit},
    {19, "Reject Control Signal C data, if greater than :", 0.4, vesk_slot::kControlCHighLimit},
    {20, "", kNone, -1},
    {21, " SPIKE DETECTION", kNone, -1},
    {22, "Successive Mean Wind Speed 'peaks' greater than [m/s]:", 10, vesk_slot::kSpeedSpikeLimit},
    {23, "Successive Gust Wind Speed 'peaks' greater than [m/s]:", 13, vesk_slot::kGustSpikeLimit},
    {62, "Successive Wind Direction 'peaks' greater than [deg]:", 45, vesk_slot::kDirectionSpikeLimit},
    {24, "", kNone, -1},
    {25, " VERTICAL PROFILE CHECKS", kNone, -1},
    {26, "Enable Verical Profile checks (0=no, 1=yes):", 1, vesk_slot::kVerticalProfileChecks},
    {27, "Warn if Mean Wind Speed ratio U2/U1 is greater than :", 1.2, vesk_slot::kSpeedRatioWarn},
    {28, "Reject if Mean Wind Speed ratio U2/U1 is greater than :", 1.5, vesk_slot::kSpeedRatioReject},
    {29, "Warn if Gust Wind Speed ratio U2/U1 is greater than :", 1.8, vesk_slot::kGustRatioWarn},
    {30, "Reject if Gust Wind Speed ratio U2/U1 is greater than :", 2, vesk_slot::kGustRatioReject},
    {31, "For 0<U<5 multiply the above ratios by:", 2.5, vesk_slot::kRatioMultiplierBelow5},
    {32, "For 5<U<10 multiply the above ratios by:", 2, vesk_slot::kRatioMultiplier5To10},
    {33, "For 10<U<15 multiply the above ratios by:", 1.5, vesk_slot::kRatioMultiplier10To15},
    {34, "For 15<U multiply the above ratios by:", 1, vesk_slot::kRatioMultiplierAbove15},
    {35, "Warn if Mean Wind Direction diff. is greater than [deg]:", 25, vesk_slot::kDirectionDiffWarn},
    {36, "Reject if Mean Wind Direction diff. is greater than [deg]:", 45, vesk_slot::kDirectionDiffReject},
    {56, "Reject wind dir. data above calms, if σDIR-σDIRref > αU^β (coef. α):", 60, vesk_slot::kDirectionSdvAlpha},
    {57, "Reject wind dir. data above calms, if σDIR-σDIRref > αU^β (coef. β):", -0.5, vesk_slot::kDirectionSdvBeta},
    {37, "", kNone, -1},
    {38, " MISCALLENEOUS", kNone, -1},
    {61, "Remove Seasonal Bias (0=no, 1=yes):", 1, vesk_slot::kRemoveSeasonalBias},
    {63, "Minimum hours of data, when binning data [h]:", 1, vesk_slot::kMinimumBinHours},
    {39, "Min. monthly completeness when using the 12 monthly distributions [%]:", 30, vesk_slot::kMinMonthlyCompleteness},
    {40, "Wind Shear: Reject values of α (power law coef.), if R2 is less than:", 0.95, vesk_slot::kShearMinimumR2},
    {41, "Segment Length for calc. of Spectra and Autocorrelations [days]:", 15, vesk_slot::kSpectraSegmentDays},
    {42, "Allow the time interval between consecutive time steps to differ up to [%]:", 6, vesk_slot::kTimeStepTolerance},
    {58, "Reject data if less than one time step separates them from the previous ones (0=no, 1=yes):", 1, vesk_slot::kRejectShortTimeStep},
    {43, "Assume that Control Signal A holds wind Dir. SDV values (0=no, 1=yes):", 1, vesk_slot::kControlAIsDirectionSdv},
    {52, "Assume that Control Signal B holds Min.wind speed values (0=no, 1=yes):", 1, vesk_slot::kControlBIsMinimumSpeed},
    {59, "Enable detrending for TIs (0=no, 1=yes):", 0, vesk_slot::kTiDetrending},
    {44, "", kNone, -1},
    {45, " IN-SITU COMPARISON OF ANEMOMETERS", kNone, -1},
    {46, "Min. wind speed bin [m/s] :", 4, vesk_slot::kComparisonMinSpeedBin},
    {47, "Max. wind speed bin [m/s] :", 12, vesk_slot::kComparisonMaxSpeedBin},
    {48, "Automatically use the privailed sector (0=no, 1=yes)", 1, vesk_slot::kComparisonAutoSector},
    {49, "If NOT automatic, then Min. direction [deg]:", 0, vesk_slot::kComparisonMinDirection},
    {50, "If NOT automatic, then Max. direction [deg]:", 360, vesk_slot::kComparisonMaxDirection},
    {51, "Number of days (both for evaluation and application periods):", 56, vesk_slot::kComparisonDays},
}};

// The first n characters (code points) of a UTF-8 text.
std::string Utf8Prefix(const std::string& s, size_t n) {
  size_t i = 0;
  size_t count = 0;
  while (i < s.size() && count < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of a character: below 0x80 it is one byte, 110xxxxx two,
    // 1110xxxx three, anything else four. For "σDIR" and n = 2, σ starts with 0xCF and takes two
    // bytes, D takes one, so i ends at 3.
    i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    ++count;
  }
  // A text cut off inside its last character can push i past the end, hence the limit.
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

const std::array<ControlParameterRow, kControlParameterRows>& ControlParameterTable() {
  return kControlParameterRowsInOrder;
}

ControlRowKind RowKind(int row) {
  // at() throws std::out_of_range for a row outside the table; a negative row becomes a huge
  // size_t and throws as well.
  const ControlParameterRow& r = kControlParameterRowsInOrder.at(static_cast<size_t>(row));
  if (r.slot >= 0) return ControlRowKind::Parameter;
  // Reading the first character is valid for an empty label too: it is the terminating zero, which
  // gives Blank.
  return r.label[0] == ' ' ? ControlRowKind::Section : ControlRowKind::Blank;
}

bool ControlLabelMatches(const std::string& typed, const std::string& label) {
  // Without this case an empty text would match every label, since an empty prefix begins any
  // text.
  if (TrimBlanks(typed).empty()) return TrimBlanks(label).empty();
  // Searching backwards from position 0 can only find a match at the very start, so this is a
  // "begins with" test. The typed text is not trimmed here: "GENERAL CHECKS" without its leading
  // blank does not match the section label. A text under ten characters is compared whole, and
  // several labels can share a beginning: "Reject Win" fits both wind speed and wind direction
  // rows, so a match confirms an expected row but does not identify one.
  return label.rfind(Utf8Prefix(typed, 10), 0) == 0;
}

}  // namespace velantis
