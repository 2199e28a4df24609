#pragma once

// Editing the XML parts of a written package: each part is read once into a pugixml document,
// changed as a tree, and written back by Save() when it was marked changed. Parts the editor only
// reads, or replaces whole with Put(), keep their bytes.

#include <pugixml.hpp>

#include <map>
#include <string>

namespace velantis {

class ZipPackage;

// The relationships part of a part ("xl/worksheets/sheet1.xml" ->
// "xl/worksheets/_rels/sheet1.xml.rels").
std::string RelsPartOf(const std::string& part);

class PartEditor {
 public:
  explicit PartEditor(ZipPackage& package) : package_(package) {}

  bool Has(const std::string& part);

  // The text of a part; throws HostError when the part is missing or empty.
  const std::string& Text(const std::string& part);

  // The part as a document, read on the first call; throws HostError when it cannot be read.
  pugi::xml_document& Load(const std::string& part);

  // Relationship id -> resolved target part of `part`, for relationships whose type ends with
  // `type` ("" for all); empty when it has none.
  std::map<std::string, std::string> Relations(const std::string& part, const std::string& type = "");

  // The drawing part of a worksheet or chart sheet part; empty when it has none. Read from the
  // sheet's relationships only: a sheet holds at most one drawing, and its own part may be large.
  std::string DrawingOf(const std::string& sheet_part);

  // The first relationship of the package (TargetMode not External) whose target names no part of
  // it, as "<relationships part> to <target part>"; "" when every one names a part.
  std::string DanglingTarget();

  // The loaded document of `part` is written back by Save().
  void MarkChanged(const std::string& part) { changed_[part] = true; }
  // Takes the part out of the package.
  void Remove(const std::string& part);
  // Replaces the part's bytes at once.
  void Put(const std::string& part, std::string data);

  // Writes every changed document back into the package.
  void Save();

 private:
  ZipPackage& package_;
  std::map<std::string, pugi::xml_document> docs_;
  std::map<std::string, bool> changed_;
};

}  // namespace velantis
