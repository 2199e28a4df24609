#pragma once

// Names inside an .xlsx package: element names without their namespace prefix ("c:chart" and
// "chart" alike), and the paths of its parts and of the targets their relationships name.

#include <pugixml.hpp>

#include <string>

namespace velantis {

// The name of a sheet that holds the print area the program gave it last (PageSetup::fitted_print_area).
inline constexpr const char* kFittedPrintAreaName = "Velantis_Print_Area";
// The name of a sheet that lists the tables its builders wrote (PageSetup::tables).
inline constexpr const char* kPrintedTablesName = "Velantis_Tables";

// The element's name after its namespace prefix.
const char* LocalName(const pugi::xml_node& n);
// The first child element of that local name; an empty node when there is none.
pugi::xml_node FirstChild(const pugi::xml_node& n, const char* local);

// The folder of a part ("xl/worksheets/sheet1.xml" -> "xl/worksheets"; "" for a top-level part).
std::string PartFolder(const std::string& part);
// A relationship target resolved against the folder of the part that names it ("../media/a.png"
// from "xl/drawings" -> "xl/media/a.png"); a target from the package root ("/xl/...") as it is.
// Percent-escapes are undone ("my%20notes.xml" names the part "my notes.xml").
std::string ResolvePartTarget(const std::string& folder, const std::string& target);
// The target from the package root that names `part` ("/xl/my%20notes.xml"): the characters a
// part name holds that a target cannot are escaped.
std::string PartTargetFromRoot(const std::string& part);
// The relative target by which a part in `folder` names `part`, escaped as above: from
// "xl/worksheets/sub" to "xl/comments1.xml" -> "../../comments1.xml"; from "" -> "xl/comments1.xml".
// ResolvePartTarget(folder, PartTargetFrom(folder, part)) gives `part` again.
std::string PartTargetFrom(const std::string& folder, const std::string& part);

}  // namespace velantis
