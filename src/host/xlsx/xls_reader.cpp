#include "host/xlsx/xls_reader.h"

#include <fcntl.h>
#include <freexl.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "host/process/isolated_call.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/text/text_tools.h"
#include "host/text/vb_date.h"
#include "velantis2_number_parse.h"

namespace velantis {

namespace {

// "2013-01-31", "2013-01-31 10:20:30" or "10:20:30" to a serial; nothing when unreadable.
std::optional<double> DateTextToSerial(const char* text) {
  // Whole numbers separated as in `pattern` ('d' a number after optional blanks, a blank any
  // run of blanks, any other character itself); how many numbers were read before the text
  // stopped matching.
  auto read = [](std::string_view s, std::string_view pattern, int* values) {
    size_t i = 0;
    int count = 0;
    auto skip_blanks = [&] {
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    };
    for (char p : pattern) {
      if (p == 'd') {
        skip_blanks();
        size_t end = i;
        if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        const std::optional<int> n = numbers::ParseInteger<int>(s.substr(i, end - i));
        if (!n) return count;
        values[count++] = *n;
        i = end;
      } else if (p == ' ') {
        skip_blanks();
      } else {
        if (i >= s.size() || s[i] != p) return count;
        ++i;
      }
    }
    return count;
  };
  int v[6] = {0, 0, 0, 0, 0, 0};
  if (read(text, "d-d-d d:d:d", v) >= 3)
    return double(DaysFromCivil(v[0], v[1], v[2])) + (v[3] * 3600 + v[4] * 60 + v[5]) / 86400.0;
  int t[3] = {0, 0, 0};
  if (read(text, "d:d:d", t) == 3) return (t[0] * 3600 + t[1] * 60 + t[2]) / 86400.0;
  return std::nullopt;
}

class XlsHandle {
 public:
  explicit XlsHandle(const std::string& path) {
    int rc = freexl_open(path.c_str(), &handle_);
    if (rc == FREEXL_OK && !handle_) {
      // The reader takes the file for a workbook but builds nothing from it: a form of the .xls
      // format it does not support (LibreOffice writes such files), not a damaged file.
      throw HostError("The .xls workbook '" + path +
                      "' is written in a form of the .xls format that this program cannot read (as "
                      "LibreOffice writes it, for instance). Save it as an .xlsx workbook and open that.");
    }
    if (rc != FREEXL_OK) {
      // freexl hands out its half-built handle on failure too; it must be closed.
      if (handle_) freexl_close(handle_);
      handle_ = nullptr;
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) throw HostError("The workbook file '" + path + "' does not exist.");
      if (rc == FREEXL_BIFF_INVALID_BOF || rc == FREEXL_CFBF_INVALID_SIGNATURE)
        throw HostError("'" + path + "' is not an .xls workbook.");
      throw HostError("The .xls workbook '" + path + "' cannot be read (it is damaged or of an unknown kind; code " +
                      std::to_string(rc) + ").");
    }
  }
  ~XlsHandle() {
    if (handle_) freexl_close(handle_);
  }
  XlsHandle(const XlsHandle&) = delete;
  XlsHandle& operator=(const XlsHandle&) = delete;
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

XlsWorkbook ReadWithLibrary(const std::string& path);

// The workbook as bytes for the way back from the reading process: per sheet 'S', the name, the
// cell count, then per cell row, column, a kind ('n' number, 'd' date serial, 't' text) and the
// value. Sizes and numbers in the machine's own layout (both ends are this program).
void PutRaw(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
void PutText(std::string& out, const std::string& text) {
  const std::uint64_t n = text.size();
  PutRaw(out, &n, sizeof n);
  out += text;
}

std::string Serialize(const XlsWorkbook& wb) {
  std::string out;
  for (const XlsSheet& sheet : wb.sheets) {
    out += 'S';
    PutText(out, sheet.name);
    const std::uint64_t count = sheet.cells.size();
    PutRaw(out, &count, sizeof count);
    for (const auto& [at, value] : sheet.cells) {
      const std::int32_t rc[2] = {at.first, at.second};
      PutRaw(out, rc, sizeof rc);
      if (value.IsText()) {
        out += 't';
        PutText(out, value.Text());
      } else {
        out += sheet.dates.count(at) ? 'd' : 'n';
        const double v = value.Number();
        PutRaw(out, &v, sizeof v);
      }
    }
  }
  return out;
}

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  void Raw(void* p, std::size_t n) {
    if (bytes_.size() - at_ < n) throw std::runtime_error("cut short");
    std::memcpy(p, bytes_.data() + at_, n);
    at_ += n;
  }
  char Tag() {
    char c = 0;
    Raw(&c, 1);
    return c;
  }
  std::string Text() {
    std::uint64_t n = 0;
    Raw(&n, sizeof n);
    if (bytes_.size() - at_ < n) throw std::runtime_error("cut short");
    std::string t = bytes_.substr(at_, std::size_t(n));
    at_ += std::size_t(n);
    return t;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

XlsWorkbook Deserialize(const std::string& bytes) {
  XlsWorkbook wb;
  Reader in(bytes);
  while (!in.AtEnd()) {
    if (in.Tag() != 'S') throw std::runtime_error("no sheet");
    XlsSheet& sheet = wb.sheets.emplace_back();
    sheet.name = in.Text();
    std::uint64_t count = 0;
    in.Raw(&count, sizeof count);
    for (std::uint64_t i = 0; i < count; ++i) {
      std::int32_t rc[2];
      in.Raw(rc, sizeof rc);
      const std::pair<int, int> at{rc[0], rc[1]};
      const char kind = in.Tag();
      if (kind == 't') {
        sheet.cells.emplace_hint(sheet.cells.end(), at, CellValue(in.Text()));
        continue;
      }
      double v = 0;
      in.Raw(&v, sizeof v);
      sheet.cells.emplace_hint(sheet.cells.end(), at, CellValue(v));
      if (kind == 'd') sheet.dates.insert(at);
    }
  }
  return wb;
}

}  // namespace

CellValue XlsSheet::Value(int row, int col) const {
  const auto it = cells.find({row, col});
  return it == cells.end() ? CellValue() : it->second;
}

const XlsSheet* XlsWorkbook::Find(const std::string& name) const {
  for (const auto& s : sheets)
    if (SameNameIgnoringCase(s.name, name)) return &s;
  return nullptr;
}

XlsWorkbook ReadXlsWorkbook(const std::string& path) {
  std::string bytes;
  try {
    bytes = RunIsolated([&path] { return Serialize(ReadWithLibrary(path)); });
  } catch (const IsolatedFailure& failure) {
    if (failure.thrown_by_work()) throw HostError(failure.what());
    throw HostError("The .xls workbook '" + path + "' cannot be read: the .xls reader failed on it (" +
                    failure.what() + "). The file is damaged or of a kind the reader does not know; save it "
                    "as an .xlsx workbook and open that.");
  }
  try {
    return Deserialize(bytes);
  } catch (const std::exception&) {
    throw HostError("The .xls workbook '" + path + "' cannot be read: the .xls reader's answer was incomplete.");
  }
}

namespace {

XlsWorkbook ReadWithLibrary(const std::string& path) {
  XlsHandle xls(path);
  const std::string damaged = "The .xls workbook '" + path + "' is damaged";
  unsigned int protected_file = 0;
  if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &protected_file) == FREEXL_OK && protected_file == FREEXL_BIFF_OBFUSCATED)
    throw HostError("The .xls workbook '" + path + "' is protected by a password and cannot be read.");
  unsigned int count = 0;
  if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) throw HostError(damaged + ".");
  XlsWorkbook out;
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.get(), i, &name) != FREEXL_OK) throw HostError(damaged + " (sheet names).");
    if (freexl_select_active_worksheet(xls.get(), i) != FREEXL_OK) throw HostError(damaged + " (sheet " + name + ").");
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rows, &cols) != FREEXL_OK) throw HostError(damaged + " (sheet " + name + ").");
    XlsSheet sheet;
    sheet.name = name ? name : "";
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(xls.get(), r, c, &v) != FREEXL_OK) continue;
        const std::pair<int, int> at{int(r), int(c)};
        switch (v.type) {
          case FREEXL_CELL_INT: sheet.cells.emplace_hint(sheet.cells.end(), at, double(v.value.int_value)); break;
          case FREEXL_CELL_DOUBLE: sheet.cells.emplace_hint(sheet.cells.end(), at, v.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            if (v.value.text_value) sheet.cells.emplace_hint(sheet.cells.end(), at, std::string(v.value.text_value));
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            if (v.value.text_value) {
              if (auto serial = DateTextToSerial(v.value.text_value)) {
                sheet.cells.emplace_hint(sheet.cells.end(), at, *serial);
                sheet.dates.insert(at);
              } else {
                sheet.cells.emplace_hint(sheet.cells.end(), at, std::string(v.value.text_value));
              }
            }
            break;
          default: break;
        }
      }
    }
    out.sheets.push_back(std::move(sheet));
  }
  return out;
}

}  // namespace

bool IsCompoundFile(const std::string& path) {
  static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[8] = {};
  const bool read = ::read(fd, head, sizeof head) == ssize_t(sizeof head);
  ::close(fd);
  return read && std::memcmp(head, kSignature, sizeof head) == 0;
}

}  // namespace velantis
