#pragma once

// Edits a saved workbook in place as another program would have written it: one part's text
// changed, or a part left out.

#include <filesystem>
#include <functional>
#include <string>

namespace velantis::testing {

// Rewrites the part `part` of the zip `file` with what `edit` makes of its text. A failure to open,
// find or write is a test failure.
void EditZipPart(const std::filesystem::path& file, const std::string& part, const std::function<void(std::string&)>& edit);

// Every `from` in the part becomes `to`; the part must hold at least one.
void ReplaceInZipPart(const std::filesystem::path& file, const std::string& part, const std::string& from,
                      const std::string& to);

// Adds an entry named `name` (any name, a part name or not) holding `text`.
void AddZipEntry(const std::filesystem::path& file, const std::string& name, const std::string& text);

// Leaves the part out of the zip.
void RemoveZipPart(const std::filesystem::path& file, const std::string& part);

}  // namespace velantis::testing
