#pragma once

// The part "velantis/model.json" that our writer adds to a saved workbook: what the .xlsx
// form written by libxlsxwriter cannot hold in full (chart names and every chart property,
// picture and drop-down shapes, notes, per-character fonts, very-hidden sheets). The reader
// restores these from it; files saved by other programs simply lack the part.

#include <string>

namespace velantis {

class Workbook;

constexpr const char* kModelPartName = "velantis/model.json";

std::string ModelPartJson(const Workbook& wb);
// Applies the part to a workbook whose cells were loaded already (sheets matched by name).
// Throws HostError when the text is not a model part.
void ApplyModelPart(Workbook& wb, const std::string& json);

}  // namespace velantis
