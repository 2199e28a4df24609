#pragma once

// The sizes, quantity numbers and date type shared by the parts of a Run's state: the version of
// the add-in, the bounds of the per-quantity, per-instrument, per-file, sector and speed-bin
// tables.

#include <array>

namespace velantis {

// Dates are host date serials: days since 30 December 1899, one second = 1/86400.
using HostDate = double;

inline constexpr float kAddinVersion = 4.37f;
inline constexpr int kQuantityCount = 17;   // quantities 1..17 of the quantity table
inline constexpr int kMaxInstruments = 12;  // instruments per quantity
inline constexpr int kMaxDataFiles = 2000;  // files of one run
inline constexpr int kSettingsLast = 1000;  // Settings(0 .. 1000)
inline constexpr int kMaxSectors = 64;
inline constexpr int kSpeedBins = 26;
inline constexpr int kMaxPowerCurvePoints = 100;
inline constexpr int kPowerCurveCount = 128;
inline constexpr int kPolarSectors = 64;

// Quantity numbers (first index of every per-quantity table).
enum Quantity : int {
  kWindSpeed = 1,
  kWindDirection = 2,
  kWindSpeedSdv = 3,
  kTemperature = 4,
  kSolarRadiation = 5,
  kGust = 6,
  kAirPressure = 7,
  kHumidity = 8,
  kFlowInclination = 9,
  kElecPower = 10,
  kRotorRpm = 11,
  kControlSignalA = 12,
  kControlSignalB = 13,
  kControlSignalC = 14,
  kTimeColumn = 15,
  kDateColumn = 16,
  kLinesToSkip = 17,
};

// Kinds of the channel map.
enum ChannelKind : int { kColumnKind = 1, kGainKind = 2, kOffsetKind = 3 };

template <typename T>
using PerQuantity = std::array<T, kQuantityCount + 1>;  // index 1..17

}  // namespace velantis
