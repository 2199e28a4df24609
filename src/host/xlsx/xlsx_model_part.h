#pragma once

// The part "velantis/model.json" that our writer adds to a saved workbook: what no other part of
// the .xlsx can hold (the chart model as the workbook's code drives it, the drop-down controls
// with their macros and linked cells, the file a picture came from, notes, per-character fonts,
// very-hidden sheets). Pictures and their places, the charts' own parts and the drop-downs'
// choices are read from the file's own parts; files saved by other programs simply lack this
// part.

#include <cstdint>
#include <set>
#include <string>

namespace velantis {

class Workbook;

constexpr const char* kModelPartName = "velantis/model.json";

// `radar_parts`: the digests of the radar chart parts of the written file that the program wrote
// (Workbook::program_radar_parts); ApplyModelPart gives them back to the workbook.
std::string ModelPartJson(const Workbook& wb, const std::set<std::uint64_t>& radar_parts = {});
// Applies the part to a workbook whose cells were loaded already (sheets matched by name).
// Throws HostError when the text is not a model part.
void ApplyModelPart(Workbook& wb, const std::string& json);

}  // namespace velantis
