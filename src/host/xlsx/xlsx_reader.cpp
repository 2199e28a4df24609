#include "host/xlsx/xlsx_reader.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <tuple>
#include <pugixml.hpp>

#include <string_view>
#include <vector>

#include "host/files/file_kind.h"
#include "host/model/drop_down_choice.h"
#include "host/model/header_footer.h"
#include "host/model/host_error.h"
#include "host/model/palette.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/text/terminal_text.h"
#include "host/text/text_tools.h"
#include "host/xlsx/xls_reader.h"
#include "host/xlsx/xlsx_chart_reader.h"
#include "host/xlsx/xlsx_drop_down.h"
#include "host/xlsx/xlsx_model_part.h"
#include "host/xlsx/xlsx_package_names.h"
#include "host/xlsx/xlsx_part_archive.h"
#include "host/xlsx/xlsx_part_digest.h"
#include "host/xlsx/xlsx_part_editor.h"
#include "host/xlsx/xlsx_sheet_geometry.h"
#include "host/xlsx/xlsx_xml_depth.h"

namespace velantis {

namespace {

constexpr std::uint64_t kMaxPartSize = std::uint64_t(1) << 30;  // 1 GiB per part

class Archive {
 public:
  explicit Archive(const std::string& path) : path_(path) {
    int err = 0;
    parts_ = PartArchive::Open(path, &err);
    if (!parts_) {
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) throw HostError("The workbook file '" + path + "' does not exist.");
      if (err == ZIP_ER_MEMORY) {
        const std::string size = FileSizeText(path);
        throw HostError("The workbook file '" + path + "' cannot be opened: there is not enough memory" +
                        (size.empty() ? std::string() : " for a workbook of " + size) + ".");
      }
      if ((err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS) && IsCompoundFile(path)) {
        throw HostError("'" + path + "' is not an .xlsx workbook: it is an encrypted (password-to-open) or " +
                        "legacy-format (.xls) workbook. Open it in the spreadsheet program and save it " +
                        "unencrypted as .xlsx (Excel Workbook), then use that file.");
      }
      if (err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS)
        throw HostError("'" + path + "' is not an .xlsx workbook (the file is not a zip archive, or it is damaged).");
      zip_error_t ze;
      zip_error_init_with_code(&ze, err);
      std::string why = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      throw HostError("The workbook file '" + path + "' cannot be opened: " + why + ".");
    }
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool Has(const std::string& name) const { return parts_->Has(name); }
  // The name the file holds the part under (its own letter case), `name` itself when it has none.
  std::string NameOf(const std::string& name) const { return parts_->NameOf(name).value_or(name); }

  // The part's bytes; nothing when it is missing. Throws when it is damaged.
  std::optional<std::string> Read(const std::string& name) const {
    try {
      return parts_->Read(name, kMaxPartSize);
    } catch (const PartArchive::ReadFault& fault) {
      if (fault.kind == PartArchive::ReadFault::Kind::TooLarge)
        throw HostError("The workbook file '" + path_ + "' has a part that is too large (" + name + ").");
      throw HostError("The workbook file '" + path_ + "' is damaged (" + name + " cannot be read).");
    }
  }

  // The bytes of a part that another part refers to: a part that is not in the file makes the
  // workbook damaged (what refers to it would be lost by a save), named with `referrer`.
  std::string ReadReferred(const std::string& name, const std::string& referrer) const {
    if (std::optional<std::string> data = Read(name)) return std::move(*data);
    throw Missing(name, referrer);
  }

  // "The workbook file 'PATH' is damaged: REFERRER refers to the part NAME, which is not in the file."
  HostError Missing(const std::string& name, const std::string& referrer) const {
    return HostError("The workbook file '" + path_ + "' is damaged: " + referrer + " refers to the part " +
                     (name.empty() ? std::string("(no name)") : name) +
                     ", which is not in the file. Use a copy saved before it was damaged.");
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<PartArchive> parts_;
};

// "The workbook file 'PATH' has a part nested too deeply: in NAME elements nest more than 256 levels deep, ..."
HostError NestedTooDeeply(const Archive& a, const std::string& name) {
  PartXmlLoad why;
  why.too_deep = true;
  return HostError("The workbook file '" + a.path() + "' has a part nested too deeply: in " + name + " " + why.Why() +
                   ", more than this program reads.");
}

pugi::xml_document ParseXml(const Archive& a, const std::string& name, const std::string& data) {
  pugi::xml_document doc;
  const PartXmlLoad res = LoadPartXml(doc, data, pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (res.parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();  // no damage of the file
  if (res.too_deep) throw NestedTooDeeply(a, name);
  if (!res)
    throw HostError("The workbook file '" + a.path() + "' is damaged: " + name + " is not valid XML (" + res.Why() + ").");
  return doc;
}

template <class Fn>
void ForChildren(const pugi::xml_node& n, const char* local, Fn fn) {
  for (auto c : n.children())
    if (std::strcmp(LocalName(c), local) == 0) fn(c);
}

// Attribute by local name ("r:id" and "id" both found by "id" when no plain one exists).
pugi::xml_attribute Attr(const pugi::xml_node& n, const char* local) {
  if (auto a = n.attribute(local)) return a;
  for (auto a : n.attributes()) {
    const char* colon = std::strchr(a.name(), ':');
    if (colon && std::strcmp(colon + 1, local) == 0) return a;
  }
  return {};
}

// Which of two sheets of one name the user renames, and to what: not the one the program made.
// Where the name tells (one is spelled as the program spells its sheet, the other not) that one is
// named; where both are so spelled, or neither is but the name is the program's letter case aside,
// the program's is the one that holds its form, and the other is renamed (and the program's given
// the program's spelling).
std::string TwinToRename(const std::string& earlier, const std::string& later,
                         const std::vector<std::string>& own_sheets) {
  const auto own = [&](const std::string& sheet) {
    return std::find(own_sheets.begin(), own_sheets.end(), sheet) != own_sheets.end();
  };
  const std::string tail = " with the program or script that wrote the workbook, to a name no other sheet has";
  if (own(earlier) != own(later)) {
    const std::string& program = own(earlier) ? earlier : later;
    return "the sheet " + QuotedSheetName(own(earlier) ? later : earlier) + " (not " + QuotedSheetName(program) +
           ", a sheet of this program's)" + tail;
  }
  const auto program = std::find_if(own_sheets.begin(), own_sheets.end(),
                                    [&](const std::string& name) { return SameNameIgnoringCase(name, earlier); });
  if (program == own_sheets.end()) return "one of them" + tail;
  const std::string which = "the one of them that is not this program's sheet " + QuotedSheetName(*program) +
                            " (this program's is the one that holds its form)" + tail;
  if (own(earlier)) return which;
  return which + ", and give the other the name " + QuotedSheetName(*program) + ", as this program spells it";
}

// A sheet whose name no workbook may hold (another program wrote it so) or that another sheet of
// the file holds already, in a workbook that a command may save: the file is refused as it is. A
// name given in its place would be saved, and every formula, defined name, chart series or link
// that names the sheet would then name another sheet or none. The advice is what works for that
// name: a spreadsheet program opens a workbook with a sheet's name too long or missing (it names
// the sheet anew itself), but leaves a sheet named with [ ] \ : / ? * or an edge apostrophe out,
// cells and all, cannot open a file with a control character or a byte that is no UTF-8 in a name
// at all, and of two sheets of one name renames the later, its formulas then naming the other.
// Of such a pair the one to rename is not the program's own sheet (`own_sheets`, spelled exactly).
void CheckReadSheetName(const Archive& a, const Workbook& wb, const std::string& name,
                        const std::vector<std::string>& own_sheets) {
  const SheetNameFault fault = SheetNameFaultOf(name);
  const Sheet* other = fault == SheetNameFault::None ? wb.FindSheet(name) : nullptr;
  if (fault == SheetNameFault::None && other == nullptr) return;
  const std::string rule = "a name of at most " + std::to_string(kSheetNameMostCharacters) +
                           " characters, without [ ] \\ : / ? * and without an apostrophe at its start or end";
  const std::string in_a_spreadsheet_program = "Open the workbook in a spreadsheet program, ";
  const std::string again = ", save it, and run the command again.";
  const std::string with_its_writer =
      "rename the sheet with the program or script that wrote the workbook, to " + rule + ", and run the command again.";
  const std::string left_out = "A spreadsheet program may leave such a sheet out when it opens the workbook, cells and "
                               "all, so do not save the workbook from one: " + with_its_writer;
  std::string why, remedy;
  switch (fault) {
    case SheetNameFault::None:
      why = "two of its sheets are " +
            (other->name() == name ? "named " + QuotedSheetName(name)
                                   : "named " + QuotedSheetName(other->name()) + " and " + QuotedSheetName(name)) +
            ", and no two sheets of a workbook may have one name (letter case aside).";
      remedy = "A spreadsheet program gives the later of the two another name when it opens the workbook, and "
               "formulas that named that sheet then name the other, so do not save the workbook from one: rename " +
               TwinToRename(other->name(), name, own_sheets) + ", and run the command again.";
      break;
    case SheetNameFault::Empty:
      why = "one of its sheets has no name.";
      remedy = in_a_spreadsheet_program + "give the sheet " + rule + " (the program may have named it already)" + again;
      break;
    case SheetNameFault::TooLong:
      why = "its sheet " + QuotedSheetName(name) + " has a name of " + std::to_string(Utf8Length(name)) +
            " characters, more than the " + std::to_string(kSheetNameMostCharacters) + " a sheet's name may have.";
      remedy = in_a_spreadsheet_program + "rename the sheet to " + rule + again;
      break;
    case SheetNameFault::ForbiddenCharacter:
      why = "the name of its sheet " + QuotedSheetName(name) + " holds the character " +
            std::string(1, ForbiddenSheetNameCharacter(name)) + ", which a sheet's name may not hold.";
      remedy = left_out;
      break;
    case SheetNameFault::EdgeApostrophe:
      why = "the name of its sheet " + QuotedSheetName(name) + " " +
            (name.front() == '\'' ? "begins" : "ends") + " with an apostrophe, which a sheet's name may not.";
      remedy = left_out;
      break;
    case SheetNameFault::ControlCharacter: {
      const char control = UnwritableSheetNameCharacter(name);
      why = "the name of its sheet " + QuotedSheetName(name) + " holds the " +
            (control != '\0' ? "control character " + VisibleControls(std::string(1, control), LineLayout::Shown)
                              : "character " + UnwritableSheetNameNonCharacter(name)) +
            ", which no workbook file may hold.";
      remedy = "A spreadsheet program cannot open such a workbook: " + with_its_writer;
      break;
    }
    case SheetNameFault::NotUtf8:
      why = "the name of its sheet " + QuotedSheetName(name) + " holds the byte " +
            VisibleControls(name.substr(FirstNonUtf8Byte(name), 1), LineLayout::Shown) +
            ", which is not UTF-8 text, as every name a workbook file holds must be.";
      remedy = "A spreadsheet program cannot open such a workbook: " + with_its_writer;
      break;
  }
  throw HostError("The workbook file '" + a.path() + "' cannot be opened: " + why + " " + remedy);
}

double ToDouble(const char* s, double fallback = 0) {
  if (!s || !*s) return fallback;
  double v = fallback;
  auto [p, ec] = std::from_chars(s, s + std::strlen(s), v);
  // "inf", "nan" and numbers beyond the double range are no numbers a workbook can hold.
  if (ec != std::errc() || !std::isfinite(v)) return fallback;
  return v;
}

// A whole number of the file clamped to [lo, hi]; fallback when the text is not a number.
int ToWhole(const char* s, int lo, int hi, int fallback) {
  const double v = ToDouble(s, double(fallback));
  return int(std::clamp(std::floor(v), double(lo), double(hi)));
}

// A width as the file holds it (with the cell padding) to the model's characters, in the
// whole pixels the host shows.
double FileWidthToColumnWidth(double file_width) {
  const int pixels = int(((256 * file_width + std::trunc(128.0 / 7)) / 256) * 7);
  return PixelsToColumnWidth(pixels);
}

// The default width of a sheet's columns as the file holds it (with the cell padding, as a column's
// own width) to the model's characters. The width that the base width alone gives (its digits and
// the padding: LibreOffice writes it for a sheet that sets no width of its own) is the standard
// column, which a host draws rounded up to a multiple of 8 pixels (64 for the base of 8).
double DefaultWidthToColumnWidth(double file_width, double base_width) {
  file_width = std::clamp(file_width, 0.0, 256.0);
  int pixels = int(((256 * file_width + std::trunc(128.0 / 7)) / 256) * 7);
  if (pixels == int(std::lround(base_width * 7)) + 5) pixels = (pixels + 7) / 8 * 8;
  return PixelsToColumnWidth(pixels);
}

bool ToBool(const pugi::xml_attribute& a, bool fallback = false) {
  if (!a) return fallback;
  std::string v = a.value();
  return v == "1" || v == "true";
}

// The parts inside the file that `part` refers to, by relationship id (targets outside the
// file, such as the address of a link, are left out).
std::map<std::string, std::string> ReadRels(const Archive& a, const std::string& part) {
  std::map<std::string, std::string> rels;
  auto slash = part.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string rels_path = RelsPartOf(part);
  auto data = a.Read(rels_path);
  if (!data) return rels;
  auto doc = ParseXml(a, rels_path, *data);
  ForChildren(doc.document_element(), "Relationship", [&](pugi::xml_node r) {
    if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0) return;
    rels[r.attribute("Id").value()] = ResolvePartTarget(dir, r.attribute("Target").value());
  });
  return rels;
}

// The parts `part` names by relationships whose type ends with `type` ("/drawing", "/comments"),
// in the order of its relationships part: a part is known by what its relationship says it is, not
// by its name.
std::vector<std::string> RelatedOfType(const Archive& a, const std::string& part, std::string_view type) {
  std::vector<std::string> out;
  auto data = a.Read(RelsPartOf(part));
  if (!data) return out;
  auto doc = ParseXml(a, RelsPartOf(part), *data);
  ForChildren(doc.document_element(), "Relationship", [&](pugi::xml_node r) {
    if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0) return;
    const std::string_view t = r.attribute("Type").value();
    if (t.size() >= type.size() && t.substr(t.size() - type.size()) == type)
      out.push_back(ResolvePartTarget(PartFolder(part), r.attribute("Target").value()));
  });
  return out;
}

// The part that relationship `id` of `part` names; the workbook is damaged when `part` has no
// such relationship.
const std::string& RelatedPart(const Archive& a, const std::map<std::string, std::string>& rels,
                               const std::string& part, const std::string& id) {
  auto it = rels.find(id);
  if (it == rels.end())
    throw HostError("The workbook file '" + a.path() + "' is damaged: " + part + " refers to the relationship '" + id +
                    "', which " + RelsPartOf(part) + " does not hold.");
  return it->second;
}

std::string BuiltInNumberFormat(int id) {
  switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?" "?/?" "?";
    case 14: return "dd/mm/yyyy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "dd/mm/yyyy hh:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return "General";
  }
}

Colour ReadColour(const pugi::xml_node& n) {
  if (!n) return {};
  if (auto rgb = n.attribute("rgb")) {
    std::string s = rgb.value();
    if (s.size() == 8) s = s.substr(2);
    std::uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec == std::errc()) return Colour::FromRgb(RgbHexToBgr(v));
    return {};
  }
  if (auto idx = n.attribute("indexed")) {
    int i = idx.as_int();
    if (i >= 8 && i <= 63) return Colour::FromIndex(i - 7);
    if (i >= 0 && i < 8) return Colour::FromIndex(i == 0 ? 1 : i == 1 ? 2 : i + 1);
    return {};  // 64/65: system colours = automatic
  }
  if (auto theme = n.attribute("theme")) {
    // Theme colours of the default Office theme: 0/2 light (white), 1/3 dark (black).
    int t = theme.as_int();
    if (t == 0) return Colour::FromRgb(Rgb(255, 255, 255));
    if (t == 1) return Colour::FromRgb(0);
    return {};
  }
  return {};
}

Font ReadCellFont(const pugi::xml_node& n) {
  Font f;
  f.bold = false;
  if (auto x = FirstChild(n, "name")) f.name = x.attribute("val").value();
  else if (auto rf = FirstChild(n, "rFont")) f.name = rf.attribute("val").value();
  if (auto x = FirstChild(n, "sz")) f.size = std::clamp(ToDouble(x.attribute("val").value(), 10), 1.0, 409.0);
  if (auto x = FirstChild(n, "b")) f.bold = ToBool(x.attribute("val"), true);
  if (auto x = FirstChild(n, "i")) f.italic = ToBool(x.attribute("val"), true);
  if (auto x = FirstChild(n, "strike")) f.strikethrough = ToBool(x.attribute("val"), true);
  if (auto x = FirstChild(n, "u")) {
    std::string v = x.attribute("val").value();
    f.underline = v == "double" ? Underline::Double : v == "none" ? Underline::None : Underline::Single;
  }
  if (auto x = FirstChild(n, "vertAlign")) {
    std::string v = x.attribute("val").value();
    f.script = v == "superscript" ? Script::Superscript : v == "subscript" ? Script::Subscript : Script::Normal;
  }
  if (auto x = FirstChild(n, "color")) {
    Colour c = ReadColour(x);
    // Black from the theme text colour is the automatic colour of text.
    f.colour = (x.attribute("theme") || x.attribute("auto")) ? Colour{} : c;
  }
  return f;
}

Border ReadBorder(const pugi::xml_node& n) {
  Border b;
  if (!n) return b;
  std::string style = n.attribute("style").value();
  if (style.empty() || style == "none") return b;
  b.style = LineStyle::Continuous;
  b.weight = BorderWeight::Thin;
  if (style == "hair") b.weight = BorderWeight::Hairline;
  else if (style == "medium") b.weight = BorderWeight::Medium;
  else if (style == "thick") b.weight = BorderWeight::Thick;
  else if (style == "double") b.style = LineStyle::Double;
  else if (style == "dotted") b.style = LineStyle::Dot;
  else if (style == "dashed") b.style = LineStyle::Dash;
  else if (style == "mediumDashed") { b.style = LineStyle::Dash; b.weight = BorderWeight::Medium; }
  else if (style == "dashDot") b.style = LineStyle::DashDot;
  else if (style == "mediumDashDot") { b.style = LineStyle::DashDot; b.weight = BorderWeight::Medium; }
  else if (style == "dashDotDot") b.style = LineStyle::DashDotDot;
  else if (style == "mediumDashDotDot") { b.style = LineStyle::DashDotDot; b.weight = BorderWeight::Medium; }
  if (auto c = FirstChild(n, "color")) b.colour = c.attribute("auto") ? Colour{} : ReadColour(c);
  return b;
}

// The file's cell formats as the model holds them; `unread` tells for each whether it has a fill the
// model does not hold (a gradient, a pattern other than solid).
std::vector<CellStyle> ReadStyles(const Archive& a, const std::string& part, const std::string& data,
                                  std::vector<bool>& unread) {
  std::vector<CellStyle> xfs;
  unread.clear();
  auto doc = ParseXml(a, part, data);
  auto root = doc.document_element();
  std::map<int, std::string> numfmts;
  ForChildren(FirstChild(root, "numFmts"), "numFmt", [&](pugi::xml_node n) {
    numfmts[n.attribute("numFmtId").as_int()] = n.attribute("formatCode").value();
  });
  std::vector<Font> fonts;
  ForChildren(FirstChild(root, "fonts"), "font", [&](pugi::xml_node n) { fonts.push_back(ReadCellFont(n)); });
  std::vector<Fill> fills;
  std::vector<bool> fills_unread;
  ForChildren(FirstChild(root, "fills"), "fill", [&](pugi::xml_node n) {
    Fill f;
    auto p = FirstChild(n, "patternFill");
    std::string type = p.attribute("patternType").value();
    if (type == "solid") {
      f.pattern = FillPattern::Solid;
      f.colour = ReadColour(FirstChild(p, "fgColor"));
    }
    fills.push_back(f);
    fills_unread.push_back(FirstChild(n, "gradientFill") || (!type.empty() && type != "none" && type != "solid"));
  });
  std::vector<Borders> borders;
  ForChildren(FirstChild(root, "borders"), "border", [&](pugi::xml_node n) {
    Borders b;
    b.left = ReadBorder(FirstChild(n, "left"));
    if (!FirstChild(n, "left")) b.left = ReadBorder(FirstChild(n, "start"));
    b.right = ReadBorder(FirstChild(n, "right"));
    if (!FirstChild(n, "right")) b.right = ReadBorder(FirstChild(n, "end"));
    b.top = ReadBorder(FirstChild(n, "top"));
    b.bottom = ReadBorder(FirstChild(n, "bottom"));
    borders.push_back(b);
  });
  Font default_font = fonts.empty() ? Font{} : fonts[0];
  ForChildren(FirstChild(root, "cellXfs"), "xf", [&](pugi::xml_node n) {
    CellStyle s;
    int nf = n.attribute("numFmtId").as_int();
    auto it = numfmts.find(nf);
    s.number_format = it != numfmts.end() ? it->second : BuiltInNumberFormat(nf);
    std::size_t fi = n.attribute("fontId").as_uint();
    s.font = fi < fonts.size() ? fonts[fi] : default_font;
    std::size_t fl = n.attribute("fillId").as_uint();
    if (fl < fills.size()) s.fill = fills[fl];
    unread.push_back(fl < fills.size() && fills_unread[fl]);
    std::size_t bi = n.attribute("borderId").as_uint();
    if (bi < borders.size()) s.borders = borders[bi];
    if (auto al = FirstChild(n, "alignment")) {
      std::string h = al.attribute("horizontal").value();
      if (h == "left") s.alignment.horizontal = HAlign::Left;
      else if (h == "center") s.alignment.horizontal = HAlign::Center;
      else if (h == "right") s.alignment.horizontal = HAlign::Right;
      else if (h == "fill") s.alignment.horizontal = HAlign::Fill;
      else if (h == "justify") s.alignment.horizontal = HAlign::Justify;
      else if (h == "centerContinuous") s.alignment.horizontal = HAlign::CenterAcross;
      std::string v = al.attribute("vertical").value();
      if (v == "center") s.alignment.vertical = VAlign::Center;
      else if (v == "top") s.alignment.vertical = VAlign::Top;
      else if (v == "justify") s.alignment.vertical = VAlign::Justify;
      s.alignment.wrap = ToBool(al.attribute("wrapText"));
      int rot = al.attribute("textRotation").as_int();
      s.alignment.orientation = rot > 90 && rot <= 180 ? 90 - rot : rot == 255 ? 0 : rot;
      s.alignment.indent = al.attribute("indent").as_int();
    }
    if (auto pr = FirstChild(n, "protection")) {
      s.locked = ToBool(pr.attribute("locked"), true);
      s.formula_hidden = ToBool(pr.attribute("hidden"), false);
    }
    xfs.push_back(std::move(s));
  });
  return xfs;
}

std::string SharedStringText(const pugi::xml_node& si) {
  std::string text;
  if (auto t = FirstChild(si, "t")) return t.text().get();
  ForChildren(si, "r", [&](pugi::xml_node r) { text += FirstChild(r, "t").text().get(); });
  return text;
}

std::vector<std::string> ReadSharedStrings(const Archive& a, const std::string& part, const std::string& data) {
  std::vector<std::string> out;
  auto doc = ParseXml(a, part, data);
  ForChildren(doc.document_element(), "si", [&](pugi::xml_node si) { out.push_back(SharedStringText(si)); });
  return out;
}

// The parts a workbook's sheets are read with: the relationships of the workbook part, the
// shared strings, the cell styles and the writer of chart parts. The parts' names are those the
// workbook part names, or the usual names when it names none; `has_strings` and `has_styles`
// say whether the file holds them.
struct WorkbookParts {
  std::string workbook_part;
  std::map<std::string, std::string> rels;
  std::string strings_part = "xl/sharedStrings.xml";
  std::string styles_part = "xl/styles.xml";
  bool has_strings = false;
  bool has_styles = false;
  std::vector<std::string> strings;
  std::vector<CellStyle> styles;
  std::vector<bool> styles_unread;  // ReadStyles' `unread`
};

// A radar chart as read from its part (the category axis as the part says it), with the part's
// digest: which program wrote that part is known once the model part is read (TurnRadarCharts).
struct ReadRadarChart {
  Chart* chart = nullptr;
  std::uint64_t digest = 0;
};

// Reads the chart part `name` (its text `data`) into `chart`; false when it is no chart part with a
// plot. One nested deeper than the program reads stops the read, as any other part so nested does
// (it would be kept as a chart of the user's otherwise).
bool ReadChartOf(const Archive& a, const std::string& name, const std::string& data, Chart& chart) {
  if (ReadChartPart(data, chart)) return true;
  pugi::xml_document doc;  // why it was not read, asked only of a part that was not
  if (LoadPartXml(doc, data).too_deep) throw NestedTooDeeply(a, name);
  return false;
}

// Reads a chart part into `chart`, noting a radar chart in `radar`.
bool ReadChartOfPart(const Archive& a, const std::string& name, const std::string& part, Chart& chart, std::uint64_t digest,
                     std::vector<ReadRadarChart>& radar) {
  if (!ReadChartOf(a, name, part, chart)) return false;
  if (chart.type == ChartType::Radar) radar.push_back({&chart, digest});
  return true;
}

struct SharedFormula {
  CellRef origin;
  std::string formula;
};

class SheetReader {
 public:
  SheetReader(const Archive& archive, const WorkbookParts& parts, Worksheet& ws)
      : archive_(archive), parts_(parts), ws_(ws), strings_(parts.strings), styles_(parts.styles) {}

  void Read(const pugi::xml_node& root) {
    if (auto pr = FirstChild(root, "sheetPr")) {
      if (auto tab = FirstChild(pr, "tabColor")) {
        Colour c = ReadColour(tab);
        if (!c.IsAutomatic()) ws_.tab_colour = c.Resolve();
      }
      if (auto psp = FirstChild(pr, "pageSetUpPr")) fit_to_page_ = ToBool(psp.attribute("fitToPage"));
      if (auto outline = FirstChild(pr, "outlinePr")) {
        ws_.outline_summary_below = ToBool(outline.attribute("summaryBelow"), true);
        ws_.outline_summary_right = ToBool(outline.attribute("summaryRight"), true);
      }
    }
    std::optional<double> file_default_width;
    if (auto f = FirstChild(root, "sheetFormatPr")) {
      if (auto h = f.attribute("defaultRowHeight")) ws_.standard_height = ToDouble(h.value(), kDefaultRowHeight);
      const double base = std::clamp(ToDouble(f.attribute("baseColWidth").value(), 8), 0.0, 255.0);
      if (auto w = f.attribute("defaultColWidth")) {
        file_default_width = ToDouble(w.value(), kDefaultColumnWidth);
        ws_.standard_width = DefaultWidthToColumnWidth(*file_default_width, base);
      }
      else if (f.attribute("baseColWidth"))
        ws_.standard_width = base + 0.43;
    }
    ReadViews(FirstChild(root, "sheetViews"));
    // A visible range over most of the sheet's columns carries the standard width when the
    // sheet states none of its own.
    const bool states_width = FirstChild(root, "sheetFormatPr") && FirstChild(root, "sheetFormatPr").attribute("defaultColWidth");
    ForChildren(FirstChild(root, "cols"), "col", [&](pugi::xml_node c) {
      const int lo = std::max(1, c.attribute("min").as_int()), hi = std::min(kMaxColumns, c.attribute("max").as_int());
      if (!states_width && hi - lo > 1000 && !ToBool(c.attribute("hidden")) && c.attribute("width"))
        ws_.standard_width = FileWidthToColumnWidth(ToDouble(c.attribute("width").value(), kDefaultColumnWidth));
    });
    ForChildren(FirstChild(root, "cols"), "col", [&](pugi::xml_node c) {
      int lo = std::max(1, c.attribute("min").as_int()), hi = std::min(kMaxColumns, c.attribute("max").as_int());
      ws_.SetColumnsOutline(lo, hi, OutlineOf(c));
      if (hi - lo > 1000 && !ToBool(c.attribute("hidden"))) hi = lo;  // "all other columns": standard width
      const bool hidden = ToBool(c.attribute("hidden"));
      if (auto w = c.attribute("width")) {
        // The file holds the width with the cell padding; the model holds characters. Hidden
        // columns saved without a width of their own come as zero wide: they keep the standard
        // width (hidden, they take no room either way), and so do columns of the sheet's default
        // width as the file states it (LibreOffice writes it for columns next to others).
        const double file_width = ToDouble(w.value(), kDefaultColumnWidth);
        const double width = FileWidthToColumnWidth(file_width);
        const bool of_default = file_default_width && std::abs(file_width - *file_default_width) < 1.0 / 256;
        if (std::abs(width - ws_.standard_width) > 1e-6 && !(hidden && width <= 0) && !of_default)
          for (int col = lo; col <= hi; ++col) ws_.SetColumnWidth(col, std::clamp(width, 0.0, 255.0));
      }
      if (hidden) ws_.SetColumnsHidden(lo, hi, true);
    });
    ReadCells(FirstChild(root, "sheetData"));
    if (pugi::xml_node protection = FirstChild(root, "sheetProtection")) {
      std::vector<std::pair<std::string, std::string>> attributes;
      // An attribute of another namespace is left out: its prefix is declared by the sheet part
      // this was read from, not by the one the writer writes.
      for (pugi::xml_attribute a : protection.attributes())
        if (!std::strchr(a.name(), ':')) attributes.emplace_back(a.name(), a.value());
      ws_.file_protection = std::move(attributes);
    }
    ForChildren(FirstChild(root, "mergeCells"), "mergeCell", [&](pugi::xml_node m) {
      if (auto r = ParseRangeAddress(m.attribute("ref").value())) ws_.Merge(*r);
    });
    ReadPage(root);
  }

 private:
  void ReadViews(const pugi::xml_node& views) {
    auto v = FirstChild(views, "sheetView");
    if (!v) return;
    ws_.gridlines = ToBool(v.attribute("showGridLines"), true);
    if (auto z = v.attribute("zoomScale")) ws_.zoom = std::clamp(z.as_int(), 10, 400);
    if (auto pane = FirstChild(v, "pane")) {
      std::string state = pane.attribute("state").value();
      if (state == "frozen" || state == "frozenSplit") {
        const int x = ToWhole(pane.attribute("xSplit").value(), 0, kMaxColumns - 1, 0);
        const int y = ToWhole(pane.attribute("ySplit").value(), 0, kMaxRows - 1, 0);
        ws_.freeze_panes = CellRef{y + 1, x + 1};
      }
    }
    pugi::xml_node sel;
    ForChildren(v, "selection", [&](pugi::xml_node s) { sel = s; });
    if (sel) {
      if (auto c = ParseCellAddress(sel.attribute("activeCell").value())) ws_.active_cell = *c;
      std::string sq = sel.attribute("sqref").value();
      sq = sq.substr(0, sq.find(' '));
      if (auto r = ParseRangeAddress(sq)) ws_.selection = *r;
      else ws_.selection = RangeRef{ws_.active_cell, ws_.active_cell};
    }
  }

  // The outline of a <row> or <col> element.
  static Outline OutlineOf(const pugi::xml_node& n) {
    Outline o;
    o.level = std::uint8_t(ToWhole(n.attribute("outlineLevel").value(), 0, kMaxOutlineLevel, 0));
    o.collapsed = ToBool(n.attribute("collapsed"));
    return o;
  }

  void ReadCells(const pugi::xml_node& data) {
    int next_row = 1;
    for (auto row : data.children()) {
      if (std::strcmp(LocalName(row), "row") != 0) continue;
      int r = row.attribute("r") ? row.attribute("r").as_int() : next_row;
      if (r < 1 || r > kMaxRows) continue;
      next_row = r + 1;
      if (auto ht = row.attribute("ht"); ht && ToBool(row.attribute("customHeight"))) {
        double h = ToDouble(ht.value(), ws_.standard_height);
        if (std::abs(h - ws_.standard_height) > 1e-6) ws_.SetRowHeight(r, std::clamp(h, 0.0, 409.0));
      }
      if (ToBool(row.attribute("hidden"))) ws_.SetRowHidden(r, true);
      if (const Outline outline = OutlineOf(row); !outline.Empty()) ws_.SetRowOutline(r, outline);
      int next_col = 1;
      for (auto c : row.children()) {
        if (std::strcmp(LocalName(c), "c") != 0) continue;
        int col = next_col;
        if (auto ref = c.attribute("r")) {
          auto cr = ParseCellAddress(ref.value());
          if (!cr) continue;
          col = cr->col;
        }
        next_col = col + 1;
        ReadCell(c, r, col);
      }
    }
  }

  void ReadCell(const pugi::xml_node& c, int r, int col) {
    std::size_t s = c.attribute("s").as_uint();
    std::string t = c.attribute("t").value();
    auto v = FirstChild(c, "v");
    CellValue value;
    if (t == "s") {
      // A text of the shared strings that is not there is a damaged file, not an empty cell.
      const std::size_t i = v.text().as_uint();
      if (!parts_.has_strings) throw archive_.Missing(parts_.strings_part, "the cell " + CellName(r, col));
      if (v && i >= strings_.size())
        throw Damaged("the cell " + CellName(r, col) + " refers to text " + std::to_string(i) + " of " +
                      parts_.strings_part + ", which holds " + std::to_string(strings_.size()));
      if (v) value = strings_[i];
    } else if (t == "inlineStr") {
      value = SharedStringText(FirstChild(c, "is"));
    } else if (t == "str") {
      std::string text = v.text().get();
      auto err = ParseCellError(text);
      value = err ? CellValue(*err) : CellValue(text);
    } else if (t == "b") {
      if (v) value = std::string(v.text().get()) == "1";
    } else if (t == "e") {
      auto err = ParseCellError(v.text().get());
      value = err ? *err : CellError::NA;
    } else if (v && *v.text().get() != '\0') {  // an empty value (a formula not computed) is none
      // A number the file writes as "inf" or "nan", or beyond the range of a double, is no
      // number a sheet can hold: the cell keeps the file's text, so that a reader of the cell
      // sees that it holds no number (it never becomes a quiet 0).
      const char* raw = v.text().get();
      const double number = ToDouble(raw, std::numeric_limits<double>::quiet_NaN());
      if (!std::isnan(number)) value = number;
      else value = std::string(raw);
    }
    std::string formula;
    if (auto f = FirstChild(c, "f")) {
      formula = f.text().get();
      std::string ft = f.attribute("t").value();
      if (ft == "shared") {
        int si = f.attribute("si").as_int();
        if (!formula.empty()) {
          shared_[si] = SharedFormula{{r, col}, formula};
        } else if (auto it = shared_.find(si); it != shared_.end()) {
          formula = ShiftFormula(it->second.formula, r - it->second.origin.row, col - it->second.origin.col);
        }
      }
    }
    if (!formula.empty()) {
      ws_.SetFormula(r, col, "=" + formula, value);
    } else if (!value.IsEmpty()) {
      ws_.SetValue(r, col, value);
    }
    // A cell style that is not there: the cell would lose its number format and look.
    if (s > 0 && !parts_.has_styles) throw archive_.Missing(parts_.styles_part, "the cell " + CellName(r, col));
    if (s > 0 && s >= styles_.size())
      throw Damaged("the cell " + CellName(r, col) + " refers to cell style " + std::to_string(s) + " of " +
                    parts_.styles_part + ", which holds " + std::to_string(styles_.size()));
    if (s < styles_.size() && (s > 0 || (!value.IsEmpty() && !DefaultXfIsPlain()))) ws_.SetStyleIndex(r, col, PoolIndex(s));
    if (s < parts_.styles_unread.size() && parts_.styles_unread[s]) ws_.KeepFileFormat(r, col);
  }

  std::string CellName(int r, int col) const { return ws_.name() + "!" + CellAddress(r, col); }

  HostError Damaged(const std::string& what) const {
    return HostError("The workbook file '" + archive_.path() + "' is damaged: " + what + ".");
  }

  // The sheet's style index of a file style, interned once per file style.
  std::uint32_t PoolIndex(std::size_t xf) {
    if (pool_index_.size() < styles_.size()) pool_index_.assign(styles_.size(), kUnset);
    if (pool_index_[xf] == kUnset) pool_index_[xf] = ws_.styles().Intern(styles_[xf]);
    return pool_index_[xf];
  }

  bool DefaultXfIsPlain() {
    if (default_plain_ < 0) default_plain_ = styles_.empty() || styles_[0] == CellStyle{} ? 1 : 0;
    return default_plain_ == 1;
  }

  void ReadPage(const pugi::xml_node& root) {
    PageSetup& p = ws_.page_setup;
    if (auto po = FirstChild(root, "printOptions")) {
      p.center_horizontally = ToBool(po.attribute("horizontalCentered"));
      p.center_vertically = ToBool(po.attribute("verticalCentered"));
    }
    if (auto m = FirstChild(root, "pageMargins")) {
      p.left_margin = std::clamp(ToDouble(m.attribute("left").value(), p.left_margin), 0.0, 49.0);
      p.right_margin = std::clamp(ToDouble(m.attribute("right").value(), p.right_margin), 0.0, 49.0);
      p.top_margin = std::clamp(ToDouble(m.attribute("top").value(), p.top_margin), 0.0, 49.0);
      p.bottom_margin = std::clamp(ToDouble(m.attribute("bottom").value(), p.bottom_margin), 0.0, 49.0);
    }
    if (auto ps = FirstChild(root, "pageSetup")) {
      if (std::string(ps.attribute("orientation").value()) == "landscape") p.orientation = PageOrientation::Landscape;
      if (auto sc = ps.attribute("scale")) p.zoom = std::clamp(sc.as_int(), 10, 400);
      if (auto ps_size = ps.attribute("paperSize")) p.paper_size = ToWhole(ps_size.value(), 0, 255, 9);
      if (fit_to_page_) {
        p.fit_to_pages_wide = ToWhole(ps.attribute("fitToWidth").value(), 0, 32767, 1);
        p.fit_to_pages_tall = ToWhole(ps.attribute("fitToHeight").value(), 0, 32767, 1);
      }
    }
    // A break's id is the last row of the page before it (1-based): the next page begins below.
    ForChildren(FirstChild(root, "rowBreaks"), "brk", [&](pugi::xml_node b) {
      const int last = ToWhole(b.attribute("id").value(), 0, kMaxRows - 1, 0);
      if (last >= 1 && p.row_breaks.size() < kMostRowBreaks) p.row_breaks.push_back(last + 1);
    });
    std::sort(p.row_breaks.begin(), p.row_breaks.end());
    p.row_breaks.erase(std::unique(p.row_breaks.begin(), p.row_breaks.end()), p.row_breaks.end());
    if (auto hf = FirstChild(root, "headerFooter")) {
      HeaderFooterParts header = SplitHeaderFooter(FirstChild(hf, "oddHeader").text().get());
      HeaderFooterParts footer = SplitHeaderFooter(FirstChild(hf, "oddFooter").text().get());
      p.left_header = std::move(header.left);
      p.center_header = std::move(header.center);
      p.right_header = std::move(header.right);
      p.left_footer = std::move(footer.left);
      p.center_footer = std::move(footer.center);
      p.right_footer = std::move(footer.right);
    }
  }

  const Archive& archive_;
  const WorkbookParts& parts_;
  Worksheet& ws_;
  const std::vector<std::string>& strings_;
  const std::vector<CellStyle>& styles_;
  std::map<int, SharedFormula> shared_;
  bool fit_to_page_ = false;
  static constexpr std::uint32_t kUnset = 0xFFFFFFFF;
  std::vector<std::uint32_t> pool_index_;
  int default_plain_ = -1;
};

// Cell notes of a sheet from its comments part.
void ReadComments(const Archive& a, const std::string& sheet_part, Worksheet& ws) {
  for (const std::string& target : RelatedOfType(a, sheet_part, "/comments")) {
    const std::string data = a.ReadReferred(target, sheet_part);
    auto doc = ParseXml(a, target, data);
    ForChildren(FirstChild(doc.document_element(), "commentList"), "comment", [&](pugi::xml_node c) {
      auto ref = ParseCellAddress(c.attribute("ref").value());
      if (!ref) return;
      std::string text = SharedStringText(FirstChild(c, "text"));
      // Text that is no UTF-8 is no text of an XML file: a workbook a command may save is refused
      // here, in words, before a save would stop on it.
      if (const std::size_t bad = FirstNonUtf8Byte(text); bad != std::string::npos && !ws.workbook().read_only)
        throw HostError("The workbook file '" + a.path() + "' cannot be opened: the note of cell " + CellAddress(*ref) +
                        " of its sheet " + QuotedSheetName(ws.name()) + " holds the byte " +
                        VisibleControls(text.substr(bad, 1), LineLayout::Shown) +
                        ", which is not UTF-8 text, as every text a workbook file holds must be. A spreadsheet "
                        "program cannot open such a workbook: correct the note with the program or script that "
                        "wrote the workbook, and run the command again.");
      ws.SetNote(ref->row, ref->col, std::move(text));
    });
  }
}

// One edge of a two-cell anchor in points from the sheet's top-left corner.
std::pair<double, double> AnchorPoint(pugi::xml_node edge, const SheetGeometry& g) {
  auto number = [&](const char* local) { return FirstChild(edge, local).text().as_llong(); };
  double x = g.columns().Start(int(number("col")) + 1) + double(number("colOff")) / kEmuPerPoint;
  double y = g.rows().Start(int(number("row")) + 1) + double(number("rowOff")) / kEmuPerPoint;
  return {x, y};
}

// Points kept to a hundredth: the file's anchors are whole EMU.
double Hundredths(double v) { return std::round(v * 100.0) / 100.0; }

// The drawing part of a sheet part; empty when it has none.
std::string DrawingPart(const Archive& a, const std::string& sheet_part) {
  const std::vector<std::string> drawings = RelatedOfType(a, sheet_part, "/drawing");
  return drawings.empty() ? std::string() : drawings.front();
}

// The chart part a graphic frame of the drawing part `drawing` shows; empty when the frame shows
// no chart. A chart the drawing names but does not hold makes the workbook damaged.
std::string FrameChartPart(const Archive& a, pugi::xml_node frame, const std::map<std::string, std::string>& rels,
                           const std::string& drawing) {
  pugi::xml_node chart = FirstChild(FirstChild(FirstChild(frame, "graphic"), "graphicData"), "chart");
  if (!chart) return {};
  const std::string& part = RelatedPart(a, rels, drawing, Attr(chart, "id").value());
  if (!a.Has(part)) throw a.Missing(part, drawing);
  return part;
}

// Left, top, width and height in points of a drawing anchor (width -1 when the anchor leaves
// the size to its object's extent).
struct AnchorBox {
  double left = 0, top = 0, width = -1, height = -1;
  bool ok = false;
};
AnchorBox BoxOf(pugi::xml_node anchor, const SheetGeometry& geometry) {
  AnchorBox b;
  std::string kind = LocalName(anchor);
  if (kind == "twoCellAnchor") {
    auto [x0, y0] = AnchorPoint(FirstChild(anchor, "from"), geometry);
    auto [x1, y1] = AnchorPoint(FirstChild(anchor, "to"), geometry);
    b = {x0, y0, x1 - x0, y1 - y0, true};
  } else if (kind == "oneCellAnchor") {
    std::tie(b.left, b.top) = AnchorPoint(FirstChild(anchor, "from"), geometry);
    b.ok = true;
  } else if (kind == "absoluteAnchor") {
    pugi::xml_node pos = FirstChild(anchor, "pos");
    b.left = pos.attribute("x").as_llong() / double(kEmuPerPoint);
    b.top = pos.attribute("y").as_llong() / double(kEmuPerPoint);
    b.ok = true;
  }
  if (b.ok && b.width < 0) {
    if (pugi::xml_node ext = FirstChild(anchor, "ext")) {
      b.width = ext.attribute("cx").as_llong() / double(kEmuPerPoint);
      b.height = ext.attribute("cy").as_llong() / double(kEmuPerPoint);
    }
  }
  return b;
}

// A sheet's drawing part, parsed, with its relationships.
struct SheetDrawing {
  std::string part;
  pugi::xml_document doc;
  std::map<std::string, std::string> rels;
};

// The drawing of a sheet part; nothing when the sheet has none. A drawing the sheet names but the
// file does not hold makes the workbook damaged.
std::optional<SheetDrawing> OpenDrawing(const Archive& a, const std::string& sheet_part) {
  std::string drawing = DrawingPart(a, sheet_part);
  if (drawing.empty()) return std::nullopt;
  const std::string data = a.ReadReferred(drawing, sheet_part);
  return SheetDrawing{drawing, ParseXml(a, drawing, data), ReadRels(a, drawing)};
}

// The charts of a sheet's drawing, read from their chart parts and placed at their anchors.
void ReadCharts(const Archive& a, const SheetDrawing& drawing, const SheetGeometry& geometry, Worksheet& ws,
                std::vector<ReadRadarChart>& radar) {
  for (pugi::xml_node anchor : drawing.doc.document_element().children()) {
    pugi::xml_node frame = FirstChild(anchor, "graphicFrame");
    if (!frame) continue;
    const std::string chart_part = FrameChartPart(a, frame, drawing.rels, drawing.part);
    auto part = a.Read(chart_part);
    Chart chart;
    if (!part || !ReadChartOf(a, chart_part, *part, chart)) continue;
    AnchorBox box = BoxOf(anchor, geometry);
    if (!box.ok) continue;
    std::string name = FirstChild(FirstChild(frame, "nvGraphicFramePr"), "cNvPr").attribute("name").value();
    ChartObject& obj = ws.AddChart(Hundredths(box.left), Hundredths(box.top), box.width > 0 ? Hundredths(box.width) : 360,
                                   box.height > 0 ? Hundredths(box.height) : 216, name);
    obj.chart = std::move(chart);
    obj.file_digest = PartDigest(*part);
    if (obj.chart.type == ChartType::Radar) radar.push_back({&obj.chart, obj.file_digest});
  }
}

// The chart of a chart sheet from its drawing's chart part; false when there is none.
bool ReadChartSheet(const Archive& a, const std::string& sheet_part, ChartSheet& cs, std::vector<ReadRadarChart>& radar) {
  std::optional<SheetDrawing> drawing = OpenDrawing(a, sheet_part);
  if (!drawing) return false;
  for (pugi::xml_node anchor : drawing->doc.document_element().children())
    if (pugi::xml_node frame = FirstChild(anchor, "graphicFrame")) {
      const std::string chart_part = FrameChartPart(a, frame, drawing->rels, drawing->part);
      if (auto part = a.Read(chart_part)) return ReadChartOfPart(a, chart_part, *part, cs.chart, PartDigest(*part), radar);
    }
  return false;
}

// The PNG pictures of a sheet's drawing, placed where their anchors put them (pictures of other
// formats are left out: the workbook keeps PNG only).
void ReadPictures(const Archive& a, const SheetDrawing& drawing, const SheetGeometry& geometry, Worksheet& ws) {
  const std::map<std::string, std::string>& rels = drawing.rels;
  for (pugi::xml_node anchor : drawing.doc.document_element().children()) {
    pugi::xml_node pic = FirstChild(anchor, "pic");
    if (!pic) continue;
    pugi::xml_node blip = FirstChild(FirstChild(pic, "blipFill"), "blip");
    const pugi::xml_attribute embed = Attr(blip, "embed");
    if (!embed) continue;  // a picture linked to a file outside the workbook
    const std::string& target = RelatedPart(a, rels, drawing.part, embed.value());
    auto bytes = std::optional<std::string>(a.ReadReferred(target, drawing.part));
    int w = 0, h = 0;
    if (!bytes || !PngSize(*bytes, w, h)) continue;
    pugi::xml_node props = FirstChild(FirstChild(pic, "nvPicPr"), "cNvPr");
    std::string name = props.attribute("name").value();
    AnchorBox box = BoxOf(anchor, geometry);
    if (!box.ok) continue;
    double left = box.left, top = box.top, width = box.width, height = box.height;
    Shape& shape = ws.AddPictureData(name, std::move(*bytes), Hundredths(left), Hundredths(top));
    if (width > 0) shape.width = Hundredths(width);
    if (height > 0) shape.height = Hundredths(height);
    shape.visible = !ToBool(props.attribute("hidden"));
  }
}

// The part of the package's own relationship of `type` ("/core-properties"); "" when it has none.
std::string PackagePart(const Archive& a, std::string_view type) {
  const std::vector<std::string> parts = RelatedOfType(a, "", type);
  return parts.empty() ? std::string() : parts.front();
}

// True when the application the package names as its writer is LibreOffice.
bool SavedByLibreOffice(const Archive& a) {
  const std::string part = PackagePart(a, "/extended-properties");
  auto data = a.Read(part);
  if (!data) return false;
  auto doc = ParseXml(a, part, *data);
  const std::string application = FirstChild(doc.document_element(), "Application").text().get();
  return application.rfind("LibreOffice", 0) == 0;
}

// Which program wrote a radar chart's part is decided part by part, never for the whole file: a
// save keeps the parts it does not write, so one file mixes the program's radar charts with
// parts LibreOffice wrote, while docProps/app.xml names the last program that saved the file.
// The program notes the digest of each radar chart part it writes in its model part
// (Workbook::program_radar_parts); a part read whose bytes have such a digest is the program's and
// means what it says. Any other part is the last saving program's: LibreOffice's when app.xml
// names it, and LibreOffice writes the circle reversed (ChartPartWriter::LibreOffice). A model
// part that another program kept cannot pass its parts for the program's: their bytes are not the
// ones noted. The digests of the program's parts found in the file stay with the workbook for its
// next save; the others are forgotten.
void TurnRadarCharts(const Archive& a, const std::vector<ReadRadarChart>& radar, Workbook& wb) {
  std::set<std::uint64_t> found;
  bool libre_office = false, asked = false;
  for (const ReadRadarChart& r : radar) {
    if (wb.program_radar_parts.count(r.digest)) {
      found.insert(r.digest);
      continue;
    }
    if (!asked) {
      libre_office = SavedByLibreOffice(a);
      asked = true;
    }
    if (libre_office) {
      Axis& around = r.chart->GetAxis(AxisKind::Category);
      around.reverse_order = !around.reverse_order;
    }
  }
  wb.program_radar_parts = std::move(found);
}

void ReadProperties(const Archive& a, Workbook& wb) {
  const std::string core = PackagePart(a, "/core-properties"), app = PackagePart(a, "/extended-properties");
  if (auto data = a.Read(core)) {
    auto doc = ParseXml(a, core, *data);
    auto root = doc.document_element();
    const std::pair<const char*, const char*> map[] = {{"title", "Title"},     {"subject", "Subject"},
                                                       {"creator", "Author"},  {"keywords", "Keywords"},
                                                       {"description", "Comments"}, {"category", "Category"}};
    for (auto [local, name] : map)
      if (auto n = FirstChild(root, local); n && *n.text().get()) wb.SetProperty(name, n.text().get());
  }
  if (auto data = a.Read(app)) {
    auto doc = ParseXml(a, app, *data);
    auto root = doc.document_element();
    for (const char* name : {"Company", "Manager"})
      if (auto n = FirstChild(root, name); n && *n.text().get()) wb.SetProperty(name, n.text().get());
  }
}

// Reads the sheet a <sheet> element of the workbook part names into the workbook, after the
// sheets read before it. A sheet whose part is not in the file makes the workbook damaged.
Sheet* ReadListedSheet(const Archive& archive, const WorkbookParts& parts, pugi::xml_node s, Workbook& wb,
                       std::vector<ReadRadarChart>& radar, const std::vector<std::string>& own_sheets) {
  const std::string name = s.attribute("name").value();
  // The part under the name the file holds it by, whatever letters the relationship spells it in.
  const std::string part = archive.NameOf(RelatedPart(archive, parts.rels, parts.workbook_part, Attr(s, "id").value()));
  if (!archive.Has(part)) throw archive.Missing(part, "the sheet '" + name + "' of " + parts.workbook_part);
  if (!wb.read_only) CheckReadSheetName(archive, wb, name, own_sheets);
  Sheet* sheet = nullptr;
  SheetPosition at_end = wb.SheetCount() ? SheetPosition::After(wb.SheetAt(wb.SheetCount())) : SheetPosition{};
  if (part.find("chartsheets/") != std::string::npos) {
    sheet = &wb.AddChartSheet(name, at_end);
    ReadChartSheet(archive, part, *static_cast<ChartSheet*>(sheet), radar);
  } else {
    Worksheet& ws = wb.AddWorksheet(name, at_end);
    sheet = &ws;
    const std::string data = archive.ReadReferred(part, parts.workbook_part);
    auto doc = ParseXml(archive, part, data);
    SheetReader(archive, parts, ws).Read(doc.document_element());
    ReadListValidations(doc.document_element(), ws);
    ReadComments(archive, part, ws);
    if (std::optional<SheetDrawing> drawing = OpenDrawing(archive, part)) {
      const SheetGeometry geometry(ws);
      ReadPictures(archive, *drawing, geometry, ws);
      ReadCharts(archive, *drawing, geometry, ws, radar);
    }
  }
  sheet->file_part = part;
  std::string state = s.attribute("state").value();
  if (state == "hidden") sheet->visibility = SheetVisibility::Hidden;
  if (state == "veryHidden") sheet->visibility = SheetVisibility::VeryHidden;
  return sheet;
}

// Print areas are workbook-level names; `order` holds the file's sheets (nullptr for those not
// read), as their localSheetId counts them. The sheet's print area (`_xlnm.Print_Area`) and the
// one the program gave it last (kFittedPrintAreaName) are read alike, into `field`; so are the
// tables its builders wrote (kPrintedTablesName).
void ReadPrintAreas(pugi::xml_node workbook, const std::vector<Sheet*>& order, const char* name,
                    std::string PageSetup::*field) {
  ForChildren(FirstChild(workbook, "definedNames"), "definedName", [&](pugi::xml_node n) {
    if (std::string(n.attribute("name").value()) != name) return;
    if (!n.attribute("localSheetId")) return;
    std::size_t idx = n.attribute("localSheetId").as_uint();
    if (idx >= order.size() || !order[idx] || order[idx]->kind() != SheetKind::Worksheet) return;
    // One block, or several separated by commas ("Input!$A$1:$R$3,Input!$T$1:$U$37"); a comma
    // within a quoted sheet name separates nothing.
    const std::string text = n.text().get();
    std::string area;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
      if (k < text.size() && text[k] == '\'') quoted = !quoted;
      if (k < text.size() && (quoted || text[k] != ',')) continue;
      const auto ref = ParseSheetReference(std::string_view(text).substr(start, k - start));
      if (!ref) return;
      area += (area.empty() ? "" : ",") + RangeAddress(ref->range, true);
      start = k + 1;
    }
    static_cast<Worksheet*>(order[idx])->page_setup.*field = area;
  });
}

// The file's active tab when it is a visible sheet that was read, else the first visible sheet.
void ActivateFileActiveSheet(Workbook& wb, const std::vector<Sheet*>& order, int active_tab) {
  Sheet* active = active_tab >= 0 && std::size_t(active_tab) < order.size() ? order[std::size_t(active_tab)] : nullptr;
  if (!active || !active->IsVisible()) {
    active = nullptr;
    for (Sheet* s : order)
      if (s && s->IsVisible()) { active = s; break; }
  }
  if (active) wb.Activate(*active);
}

}  // namespace

std::unique_ptr<Workbook> LoadWorkbookXlsx(const std::string& path, Application* app, WorkbookUse use,
                                           const std::vector<std::string>& own_sheets) {
  Archive archive(path);
  // The package's main part is the one its officeDocument relationship names, whatever its name.
  std::string workbook_part = PackagePart(archive, "/officeDocument");
  if (workbook_part.empty()) workbook_part = "xl/workbook.xml";
  auto wb_data = archive.Read(workbook_part);
  if (!wb_data)
    throw HostError("'" + path + "' is not an .xlsx workbook (it has no workbook part; it may be another kind of document).");
  auto wb_doc = ParseXml(archive, workbook_part, *wb_data);
  WorkbookParts parts;
  parts.workbook_part = workbook_part;
  parts.rels = ReadRels(archive, workbook_part);

  // The styles and shared strings the workbook part's relationships name must be there; without
  // one, the usual parts are taken when the file holds them.
  const std::vector<std::string> named_styles = RelatedOfType(archive, workbook_part, "/styles");
  const std::vector<std::string> named_strings = RelatedOfType(archive, workbook_part, "/sharedStrings");
  const bool styles_named = !named_styles.empty(), strings_named = !named_strings.empty();
  if (styles_named) parts.styles_part = named_styles.front();
  if (strings_named) parts.strings_part = named_strings.front();
  if (std::optional<std::string> data = archive.Read(parts.styles_part)) {
    parts.has_styles = true;
    parts.styles = ReadStyles(archive, parts.styles_part, *data, parts.styles_unread);
  } else if (styles_named) {
    throw archive.Missing(parts.styles_part, workbook_part);
  }
  if (std::optional<std::string> data = archive.Read(parts.strings_part)) {
    parts.has_strings = true;
    parts.strings = ReadSharedStrings(archive, parts.strings_part, *data);
  } else if (strings_named) {
    throw archive.Missing(parts.strings_part, workbook_part);
  }

  auto wb = std::make_unique<Workbook>(app);
  wb->read_only = use == WorkbookUse::OnlyRead;
  wb->set_path(std::filesystem::absolute(path).string());
  auto root = wb_doc.document_element();
  // The date system the cells' date serials count in, before any cell is read.
  wb->date1904 = ToBool(FirstChild(root, "workbookPr").attribute("date1904"));
  int active_tab = 0;
  if (auto view = FirstChild(FirstChild(root, "bookViews"), "workbookView")) active_tab = view.attribute("activeTab").as_int();
  // The sheets in the file's order, nullptr for those that cannot be read: the print areas'
  // localSheetId and the active tab count every sheet of the file.
  std::vector<Sheet*> order;
  std::vector<ReadRadarChart> radar;
  for (auto s : FirstChild(root, "sheets").children())
    if (std::strcmp(LocalName(s), "sheet") == 0)
      order.push_back(ReadListedSheet(archive, parts, s, *wb, radar, own_sheets));
  if (wb->SheetCount() == 0) throw HostError("The workbook '" + path + "' has no sheets that can be read.");

  ReadPrintAreas(root, order, "_xlnm.Print_Area", &PageSetup::print_area);
  ReadPrintAreas(root, order, kFittedPrintAreaName, &PageSetup::fitted_print_area);
  ReadPrintAreas(root, order, kPrintedTablesName, &PageSetup::tables);
  ReadProperties(archive, *wb);
  if (auto part = archive.Read(kModelPartName)) {
    ApplyModelPart(*wb, *part);
    wb->from_own_writer = true;
  }
  TurnRadarCharts(archive, radar, *wb);
  ActivateFileActiveSheet(*wb, order, active_tab);
  // What a save later finds unchanged is kept in the form the file gives it.
  for (Sheet* sheet : wb->Sheets()) sheet->MarkAsRead();
  // The drop-downs' choices as the file shows them (another program may have changed them): the
  // linked numbers derived from them are changes the save writes.
  if (wb->from_own_writer) TakeShownChoices(*wb);
  wb->saved = true;
  return wb;
}

std::string WhyNotOpened(const std::string& why, const std::string& path) {
  struct Wording {
    std::string reader, cause;
  };
  // The reader names the file as it was given; the workbook read names it by its full path.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  for (const std::string& named : {path, ec ? path : full.string()}) {
    const std::string quoted = "'" + named + "'";
    for (const Wording& w : {Wording{"The workbook file " + quoted + " cannot be opened: ", ""},
                             Wording{"The workbook file " + quoted + " ", "it "},
                             Wording{"The workbook " + quoted + " ", "it "}, Wording{quoted + " ", "it "},
                             Wording{"The .xls workbook " + quoted + " ", "the .xls workbook "}}) {
      if (why.rfind(w.reader, 0) == 0) return w.cause + why.substr(w.reader.size());
    }
  }
  return why;
}

}  // namespace velantis
