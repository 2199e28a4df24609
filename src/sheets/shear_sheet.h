#pragma once

// The Shear sheet: wind speed statistics per anemometer, wind-shear exponents per speed bin and
// sector, power-law validity, speeds and turbulence per direction and height, data distribution
// in time, Weibull parameters per height, speed-up ratios and the mean vertical wind profile.

namespace velantis {

class Application;
struct OutputCursor;
struct RunState;

// Re-creates "Shear" after "Results" for a run with two or more anemometers and leaves
// cursor.ShearPictureRow on the first row of the shear pictures. Without wind speed nothing
// happens; with one anemometer an old Shear sheet is removed and none is made.
void BuildShearSheet(Application& app, const RunState& state, OutputCursor& cursor);

}  // namespace velantis
