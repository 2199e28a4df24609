/*
 * Changes single entries of a zip file on disk through libzip, reporting failures as gtest
 * failures. Replacing text goes through the general edit, which reads an entry, lets a callback
 * change it and writes it back; adding an entry shares that write step. libzip holds changes in
 * memory until zip_close, so discarding the archive leaves the file untouched.
 */
#include "support/zip_part_edit.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <memory>

#include "host/xlsx/xlsx_post_pass.h"

namespace velantis::testing {

namespace {

// Writes `text` as the entry `name` of the open archive `z` and closes it; `flags` as zip_file_add
// takes them. A failure is a test failure.
void WriteEntryAndClose(zip_t* z, const std::filesystem::path& file, const std::string& name, std::string text,
                        zip_flags_t flags) {
  // libzip reads the buffer when the archive is closed: it lives until then.
  const auto copy = std::make_unique<std::string>(std::move(text));
  // The final 0 leaves the buffer's ownership with `copy`; libzip will not free it.
  zip_source_t* src = zip_source_buffer(z, copy->data(), copy->size(), 0);
  if (src == nullptr || zip_file_add(z, name.c_str(), src, flags) < 0) {
    // The archive owns the source only after zip_file_add succeeds, so a failed add must free it
    // here.
    if (src != nullptr) zip_source_free(src);
    zip_discard(z);
    FAIL() << "cannot write " << name << " into " << file;
  }
  ASSERT_EQ(zip_close(z), 0) << file;
}

}  // namespace

void EditZipPart(const std::filesystem::path& file, const std::string& part, const std::function<void(std::string&)>& edit) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), 0, &err);
  ASSERT_NE(z, nullptr) << file;
  std::string text = ReadZipEntry(z, part.c_str());
  edit(text);
  WriteEntryAndClose(z, file, part, std::move(text), ZIP_FL_OVERWRITE);
}

void ReplaceInZipPart(const std::filesystem::path& file, const std::string& part, const std::string& from,
                      const std::string& to) {
  EditZipPart(file, part, [&](std::string& text) {
    ASSERT_NE(text.find(from), std::string::npos) << part << " has no " << from;
    // The search resumes after the inserted text, so a `to` containing `from` still ends: for "a"
    // to "aa" at 0, it continues at 2.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  });
}

void AddZipEntry(const std::filesystem::path& file, const std::string& name, const std::string& text) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), 0, &err);
  ASSERT_NE(z, nullptr) << file;
  // Without ZIP_FL_OVERWRITE, a name already in the archive makes the add fail.
  WriteEntryAndClose(z, file, name, text, ZIP_FL_ENC_RAW);
}

void RemoveZipPart(const std::filesystem::path& file, const std::string& part) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), 0, &err);
  ASSERT_NE(z, nullptr) << file;
  const zip_int64_t index = zip_name_locate(z, part.c_str(), 0);
  if (index < 0 || zip_delete(z, zip_uint64_t(index)) != 0) {
    zip_discard(z);
    FAIL() << file << " has no part " << part;
  }
  ASSERT_EQ(zip_close(z), 0) << file;
}

}  // namespace velantis::testing
