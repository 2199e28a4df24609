#pragma once

// The template part of the correlation sheets: the input cells of Belvanne with their labels and
// defaults, its four drop-downs and its two charts.

namespace velantis {

class Workbook;

void AddCorrelationTemplateParts(Workbook& wb);

}  // namespace velantis
