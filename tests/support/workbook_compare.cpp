/*
 * Loads both workbooks through SavedXlsx, gathers the names of their sheet, chart, picture and
 * drawing parts, and reports where they disagree. Worksheets are reduced to a map from cell
 * address to type and value and compared cell by cell; the other parts are compared byte for byte.
 * Shared strings are resolved first, so two files that number the same texts differently still
 * agree. CellCount uses the same reduction, so it counts exactly the cells that a comparison looks
 * at.
 */
#include "support/workbook_compare.h"

#include <map>
#include <pugixml.hpp>
#include <set>

#include "support/xlsx_parts.h"

namespace velantis::testing {
namespace {



// "t=s:6.39" per cell address; shared strings resolved, inline strings read.
std::map<std::string, std::string> Cells(const SavedXlsx& book, const std::string& part,
                                         const std::vector<std::string>& shared) {
  std::map<std::string, std::string> cells;
  pugi::xml_document doc;
  const std::string xml = book.Part(part);
  // A part the workbook does not have arrives as empty text, fails to load and gives no cells.
  if (!doc.load_buffer(xml.data(), xml.size())) return cells;
  // Matching on local names finds the rows whether or not the file puts a namespace prefix on its
  // elements.
  for (pugi::xpath_node row : doc.select_nodes("//*[local-name()='sheetData']/*[local-name()='row']")) {
    for (pugi::xml_node c : row.node().children()) {
      const std::string type = c.attribute("t").value();
      std::string value;
      for (pugi::xml_node child : c.children()) {
        const std::string name = child.name();
        if (name == "v" || name.ends_with(":v")) value = child.text().get();
        if (name == "is" || name.ends_with(":is")) {
          // Rich text is split into several runs, whose pieces are joined here.
          for (pugi::xpath_node t : child.select_nodes(".//*[local-name()='t']")) value += t.node().text().get();
        }
        if (name == "f" || name.ends_with(":f")) value += std::string(" formula ") + child.text().get();
      }
      if (type == "s") {
        // The cell holds an index into the shared strings: index 1 into {"Speed", "6.39"} gives
        // "s:6.39", which still differs from the number 6.39, kept as ":6.39". An index past the
        // end becomes "?".
        const size_t index = static_cast<size_t>(std::stoul(value.empty() ? "0" : value));
        value = index < shared.size() ? shared[index] : "?";
      }
      if (value.empty() && type.empty()) continue;  // formatting only
      cells[c.attribute("r").value()] = type + ":" + value;
    }
  }
  return cells;
}

// Gives one entry for each string item in file order, empty ones included, because the cells refer
// to them by position.
std::vector<std::string> SharedStrings(const SavedXlsx& book) {
  std::vector<std::string> strings;
  pugi::xml_document doc;
  const std::string xml = book.Part("xl/sharedStrings.xml");
  if (!doc.load_buffer(xml.data(), xml.size())) return strings;
  for (pugi::xpath_node si : doc.select_nodes("//*[local-name()='si']")) {
    std::string text;
    for (pugi::xpath_node t : si.node().select_nodes(".//*[local-name()='t']")) text += t.node().text().get();
    strings.push_back(text);
  }
  return strings;
}

}  // namespace

std::vector<std::string> WorkbookDifferences(const std::filesystem::path& expected_file,
                                             const std::filesystem::path& actual_file,
                                             const std::vector<std::string>& compared_up_to, std::size_t most) {
  // Besides equal values, accepts two that agree up to and including one of the given texts. With
  // "running for ", "s:running for 12 s" equals "s:running for 9 s", since their first 14
  // characters match. The type is part of that prefix, so it must agree as well.
  auto same = [&](const std::string& a, const std::string& b) {
    if (a == b) return true;
    for (const std::string& text : compared_up_to) {
      const size_t at = a.find(text);
      if (at != std::string::npos && b.compare(0, at + text.size(), a, 0, at + text.size()) == 0) return true;
    }
    return false;
  };
  const SavedXlsx expected(expected_file);
  const SavedXlsx actual(actual_file);
  std::vector<std::string> out;
  size_t count = 0;
  auto note = [&](const std::string& line) {
    // Counting goes on after the list is full, so that the last line can tell the rest: 15
    // differences with a limit of 12 give 12 lines and "... 3 more differences".
    if (++count <= most) out.push_back(line);
  };
  const std::vector<std::string> expected_strings = SharedStrings(expected);
  const std::vector<std::string> actual_strings = SharedStrings(actual);
  // The union of both files' names, so that a part found in only one of them is noticed; the set
  // also keeps the report in a fixed order.
  std::set<std::string> parts;
  for (const char* prefix : {"xl/worksheets/", "xl/charts/", "xl/media/", "xl/drawings/"}) {
    for (const std::string& name : expected.PartNames(prefix)) parts.insert(name);
    for (const std::string& name : actual.PartNames(prefix)) parts.insert(name);
  }
  for (const std::string& part : parts) {
    if (!expected.Has(part) || !actual.Has(part)) {
      note(part + (expected.Has(part) ? " is missing" : " is extra"));
      continue;
    }
    // Relationship files under xl/worksheets/_rels/ do not start with this prefix and are compared
    // as bytes.
    const bool sheet = part.rfind("xl/worksheets/sheet", 0) == 0 && part.ends_with(".xml");
    if (!sheet) {
      if (expected.Part(part) != actual.Part(part)) note(part + " differs");
      continue;
    }
    const auto a = Cells(expected, part, expected_strings);
    const auto b = Cells(actual, part, actual_strings);
    for (const auto& [address, value] : a) {
      const auto it = b.find(address);
      const std::string other = it == b.end() ? "(none)" : it->second;
      if (!same(value, other)) note(part + " " + address + ": \"" + value + "\" / \"" + other + "\"");
    }
    // Cells present in both files were compared above; this pass adds only those that the actual
    // file has in excess.
    for (const auto& [address, value] : b) {
      if (!a.count(address)) note(part + " " + address + ": (none) / \"" + value + "\"");
    }
  }
  if (count > most) out.push_back("... " + std::to_string(count - most) + " more differences");
  return out;
}

std::size_t CellCount(const std::filesystem::path& workbook) {
  const SavedXlsx book(workbook);
  const std::vector<std::string> strings = SharedStrings(book);
  size_t n = 0;
  for (const std::string& part : book.PartNames("xl/worksheets/sheet")) n += Cells(book, part, strings).size();
  return n;
}

}  // namespace velantis::testing
