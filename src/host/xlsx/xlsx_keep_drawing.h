#pragma once

// What the drawing of a sheet keeps of the file it was read from when the program writes the
// drawing anew: every anchor the program does not write (shapes, text boxes, groups, connectors,
// pictures of any format, SmartArt, charts the model does not hold) goes into the written
// drawing whole, and the pictures and charts the program writes again keep the form the file
// gave them (crop, link, alternative text, border, how the anchor follows the cells).

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>

#include "host/xlsx/xlsx_chart_reader.h"

namespace velantis {

// Gives the written drawing what the source drawing's relationship `source_rel_id` leads to
// (the part copied into the written package with the parts its own relationships reach, or the
// external target) and returns the id of the written drawing's new relationship; "" when it
// cannot.
using CarryDrawingRelationship = std::function<std::string(const std::string& source_rel_id)>;

// True for an element of the source drawing's root whose picture or chart the workbook model
// holds (see ModelReadsAnchor): the writer wrote it from the model, or a command deleted it.
using HeldByModel = std::function<bool(pugi::xml_node source_anchor)>;

// `source_drawing` and `written_drawing` are the xdr:wsDr elements of a sheet's drawing as the
// file held it and as the writer wrote it (after the post pass named and placed its objects).
// Each anchor of the source (twoCellAnchor, oneCellAnchor, absoluteAnchor, or mc:AlternateContent
// around one) is the program's when it shows a picture or chart of the same name as one the
// writer wrote, when `held_by_model` says so, or when it is a form control (an object that names
// a legacy shape with a14:compatExt: the program's drop-downs go into the sheet as validations,
// and other controls are refused before a save). Every other anchor is appended to the written
// drawing whole, its relationship ids replaced by what `carry` returns for them (one call per
// distinct id) and its objects' ids renumbered after the written ones; an anchor for one of whose
// ids `carry` returns "" is left out. A source picture or chart matched by name gives the
// written one its anchor's editAs, its alternative text (descr, title), its hyperlinks, and for a
// picture its crop, the effects and extensions of its blip (an SVG original) and the outline and
// effects of its shape properties.
// The source drawing is best read as the reader reads parts (pugi::parse_ws_pcdata_single): a
// text run of spaces alone is part of a text box's text. A SmartArt's data part names the
// drawing it caches by a relationship of the sheet's drawing (dsp:dataModelExt relId) that no
// attribute of the anchor names: `carry` is not asked for it.
// An anchor for which `left_to_file` says true is the user's whatever the rest says (a chart the
// model left to the file, Worksheet::LeaveChartToFile): appended whole, never matched by name.
void KeepUsersAnchors(pugi::xml_node source_drawing, pugi::xml_node written_drawing,
                      const CarryDrawingRelationship& carry, const HeldByModel& held_by_model = {},
                      const HeldByModel& left_to_file = {});

// The text of a part the source drawing's relationship `source_rel_id` leads to; nothing when it
// leads nowhere in the package (missing, external).
using SourceDrawingTarget = std::function<std::optional<std::string>(const std::string& source_rel_id)>;

// True when the reader takes the picture or chart of `anchor` (an element of the source drawing's
// root) into the workbook model: an anchor element (not wrapped in mc:AlternateContent) whose
// first picture embeds a PNG, or whose first graphic frame shows a chart part that reads as a
// chart.
bool ModelReadsAnchor(pugi::xml_node anchor, const SourceDrawingTarget& target);

// The text of the chart part that the graphic frame of `anchor` (an anchor element) shows;
// nothing when it shows none.
std::optional<std::string> AnchorChartPart(pugi::xml_node anchor, const SourceDrawingTarget& target);

}  // namespace velantis
