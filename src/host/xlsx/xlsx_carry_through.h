#pragma once

// What a save keeps of the file the workbook was read from. The model holds cells, formats, sizes,
// charts, pictures, drop-downs, notes, page setup and print areas; everything else the user put in
// the workbook (defined names, hyperlinks, conditional formats, validations, tables, print titles,
// sheet extensions, external links, a VBA project, custom XML and document properties) is copied
// from the parts of that file into the written package, with the parts it refers to.
//
// Only sheets read from the file (Sheet::file_part) take what was on them; a sheet a command made
// anew takes nothing. What the program writes itself wins over what the file held: a print area,
// a drop-down's validation on the cell that shows it. What cannot be copied without the parts the
// program rewrites (embedded objects and controls, which live in the sheet's drawings) stops the
// save, naming it.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velantis {

class PartArchive;
class Sheet;
class Workbook;
class ZipPackage;

// The package of the file a workbook was read from, its parts read as they are asked for.
class SourcePackage {
 public:
  // The file at the workbook's path when it is still the one read (or, for a workbook read
  // without a stamp, whatever zip is there); nothing for a new workbook or a file of another kind.
  static std::unique_ptr<SourcePackage> Of(const Workbook& wb);
  ~SourcePackage();
  SourcePackage(const SourcePackage&) = delete;
  SourcePackage& operator=(const SourcePackage&) = delete;

  const std::string& path() const { return path_; }
  // Parts are found as the reader finds them: by name whatever its letter case, or by the
  // %-escaped form a relationship target gives it.
  bool Has(const std::string& part) const;
  // The name the file holds the part under; `part` itself when it holds none.
  std::string NameOf(const std::string& part) const;
  // The part's bytes; nothing when it is missing or cannot be read.
  std::optional<std::string> Read(const std::string& part) const;
  // Every part's name, in the file's order.
  const std::vector<std::string>& Names() const;
  // The file's entries that are no parts (their names are not part names): never copied.
  const std::vector<std::string>& LeftOut() const;

 private:
  SourcePackage(std::string path, std::unique_ptr<PartArchive> archive);
  std::string path_;
  std::unique_ptr<PartArchive> archive_;
};

// What became of a part of the file read in the saved one.
enum class PartFate {
  Kept,           // copied as it is (under its name, or a free one beside the program's parts)
  Rewritten,      // written by the program (the workbook, its styles, a sheet it wrote into)
  GoneWithSheet,  // on a sheet the command deleted or made anew
  LeftOut,        // an entry of the file whose name is no part name ("../x", "/etc/x"): not copied
};

// What the carrying found for each sheet of the model, in its order.
struct CarriedSheets {
  // Kept as the file holds it: the caller leaves the sheet's part as it is.
  std::vector<bool> kept_whole;
  // For a sheet the command changed: its cells not written since the read as the file holds them,
  // their formats and shared strings given the written package's numbers (nullptr: none).
  std::vector<std::shared_ptr<const std::unordered_map<std::uint64_t, std::string>>> file_cells;
  // Every part of the file read (its relationship parts aside) with what became of it, and every
  // entry of it that is no part, left out.
  std::map<std::string, PartFate> account;
};

// Copies into `written` (the package the writer made, sheets in the model's order with their
// parts in `sheet_parts`) what the model does not hold of the sheets and the workbook of `source`.
// A sheet not changed since it was read is kept as `source` holds it: its part replaces the one
// written, with every part it reaches. Returns, for each sheet of the model, whether it was kept
// so, and the cells of the others as the file holds them. Throws HostError naming what cannot be
// carried.
CarriedSheets CarryThrough(ZipPackage& written, const SourcePackage& source, const Workbook& model,
                               const std::vector<std::string>& sheet_parts);

// What a save of the workbook could not carry through from the file it was read from ("" when
// nothing): "the sheet 'Notes' holds embedded objects (oleObjects), which ...". Only the sheets
// `written_into` names are looked at for what carrying them would refuse (all when it is empty):
// any other sheet is kept whole, and its text for what keeping it would refuse ("the sheet 'Notes'
// (...) cannot be kept: its text cannot be mapped (...). Have the program ...").
std::string WhatASaveCannotKeep(const Workbook& model,
                                const std::function<bool(const Sheet&)>& written_into = nullptr);

}  // namespace velantis
