#pragma once

// The real M5 met-mast year (../shared/data/m5-2013.txt beside the checkout) and the Input sheet
// as a user fills it for that file; shared by the tests that run it.

#include <filesystem>

namespace velantis::e2e {

// Columns of m5-2013.txt: 3-7 speeds at 122, 87, 55, 38, 10 m; 8-12 their SDVs; 13-15 vanes at
// 122, 87, 38 m; 16 temperature, 17 pressure, 18 humidity.
inline constexpr int kM5Speed122m = 3;
inline constexpr int kM5Speed87m = 4;
inline constexpr int kM5Speed55m = 5;
inline constexpr int kM5Sdv122m = 8;
inline constexpr int kM5Vane122m = 13;
inline constexpr int kM5Temperature = 16;
inline constexpr int kM5Pressure = 17;
inline constexpr int kM5Humidity = 18;
inline constexpr double kM5Elevation = 1855;  // m above sea level

std::filesystem::path M5DataFile();

// Instruments listed from the lowest to the highest, so that the batch run's default reference
// (the last instrument) is the 122 m anemometer and the 122 m vane.
void FillInputForM5(const std::filesystem::path& book, const std::filesystem::path& data);

}  // namespace velantis::e2e
