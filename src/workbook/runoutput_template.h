#pragma once

// The template parts the Run's own output writes into: the `Results` sheet (summary layout,
// number formats of its value cells, "Chart 5" mean wind speed per direction), the `Weibull`
// sheet ("Chart 1" measured and Weibull distributions of the speed bins) and the `Upolar` sheet.

namespace velantis {

class Workbook;

// Adds to the workbook whatever of the above is missing: sheets that do not exist are added at
// the end, charts a sheet lacks are placed on it, formats are set on the value cells. Existing
// cells and charts are left as they are, so the call can follow other template parts in any
// order.
void AddRunResultsTemplateParts(Workbook& wb);

}  // namespace velantis
