/*
 * Holds a workbook's sheets in tab order, with the rules for naming, finding, adding, moving,
 * deleting and copying them, and hands the whole to the xlsx writer on saving. The workbook owns
 * its sheets through sheets_, while active_ and the pointers it returns merely refer to them; they
 * stay good when the list is reordered and end when the sheet is deleted. New names pass
 * CheckNewName before the list changes, except in a read_only workbook, which may therefore hold
 * names that differ only in letter case. Changes to the sheet list and names clear saved; a save
 * sets it again only after the writer has returned.
 */
#include "host/model/workbook.h"

#include <algorithm>

#include "host/model/application.h"
#include "host/model/header_footer.h"
#include "host/model/text_metrics.h"
#include "host/model/host_error.h"
#include "host/text/terminal_text.h"
#include "host/text/text_tools.h"
#include "host/xlsx/xlsx_writer.h"

namespace velantis {

namespace {
// The message for ForbiddenCharacter in SheetNameProblem spells out the same characters, so the
// two must change together.
constexpr char kForbiddenSheetNameCharacters[] = ":\\/?*[]";
}  // namespace

// Returns the first such character, or '\0' when there is none, which callers test for.
char ForbiddenSheetNameCharacter(const std::string& name) {
  const std::size_t at = name.find_first_of(kForbiddenSheetNameCharacters);
  return at == std::string::npos ? '\0' : name[at];
}

// Tab, line feed and carriage return pass because XML 1.0 allows them. The cast matters where char
// is signed: the bytes of "é" would otherwise be negative and count as below 0x20.
char UnwritableSheetNameCharacter(const std::string& name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return c;
  return '\0';
}

std::string UnwritableSheetNameNonCharacter(const std::string& name) {
  // U+FFFE and U+FFFF are no characters of XML: a file holding one is no workbook any program opens.
  if (name.find("\xEF\xBF\xBE") != std::string::npos) return "U+FFFE";
  // EF BF BF is the UTF-8 form of U+FFFF, as EF BF BE is of U+FFFE, so a plain byte search finds
  // them.
  if (name.find("\xEF\xBF\xBF") != std::string::npos) return "U+FFFF";
  return "";
}

// Reports one fault, the first in this order, even when a name has several. The test for an empty
// name must stay ahead of the apostrophe test, since front() and back() need at least one
// character.
SheetNameFault SheetNameFaultOf(const std::string& name) {
  // The fault that a spreadsheet program copes with least comes first: a refusal's advice follows it.
  if (name.empty()) return SheetNameFault::Empty;
  if (FirstNonUtf8Byte(name) != std::string::npos) return SheetNameFault::NotUtf8;
  if (UnwritableSheetNameCharacter(name) != '\0' || !UnwritableSheetNameNonCharacter(name).empty())
    return SheetNameFault::ControlCharacter;
  if (ForbiddenSheetNameCharacter(name) != '\0') return SheetNameFault::ForbiddenCharacter;
  if (name.front() == '\'' || name.back() == '\'') return SheetNameFault::EdgeApostrophe;
  // Counts code points, not bytes, so 31 accented letters fit although they take 62 bytes.
  if (Utf8Length(name) > kSheetNameMostCharacters) return SheetNameFault::TooLong;
  return SheetNameFault::None;
}

std::string QuotedSheetName(const std::string& name) { return "\"" + VisibleControls(name, LineLayout::Shown) + "\""; }

// Gives the message for the fault, or an empty string when the name may be used; CheckNewName
// relies on that.
std::string SheetNameProblem(const std::string& name) {
  switch (SheetNameFaultOf(name)) {
    case SheetNameFault::None:
      return {};
    case SheetNameFault::Empty:
      return "A sheet name cannot be empty.";
    case SheetNameFault::TooLong:
      return "The sheet name '" + name + "' is longer than 31 characters.";
    case SheetNameFault::ForbiddenCharacter:
      return "The sheet name '" + name + "' contains one of the characters : \\ / ? * [ ].";
    case SheetNameFault::EdgeApostrophe:
      return "The sheet name '" + name + "' cannot begin or end with an apostrophe.";
    case SheetNameFault::ControlCharacter:
      // This fault covers two cases, and a name with both a control character and a noncharacter
      // gets the second wording. The name goes through VisibleControls because it holds the very
      // characters that would not print.
      return "The sheet name '" + VisibleControls(name, LineLayout::Shown) + "' contains a " +
             (UnwritableSheetNameNonCharacter(name).empty() ? "control character."
                                                            : "character no workbook file may hold.");
    case SheetNameFault::NotUtf8:
      return "The sheet name '" + VisibleControls(name, LineLayout::Shown) + "' contains a byte that is no UTF-8 text.";
  }
  return {};
}

// A sheet passes these calls to its workbook, which alone can see the other names, the order and
// the active sheet.
void Sheet::SetName(const std::string& name) { workbook_->RenameSheet(*this, name); }
int Sheet::Index() const { return workbook_->IndexOf(*this); }
void Sheet::Activate() { workbook_->Activate(*this); }

Workbook::Workbook(Application* app) : app_(app) {}

namespace {
// 1 January 1904, serial 0 of the 1904 date system, as a Date of the host (days from 30 December 1899).
constexpr double kDate1904Day = 1462;
}  // namespace

// In a 1904 workbook serial 0 becomes 1462 and serial 1 becomes 1463; otherwise serials and dates
// are the same number. SerialOfDate is the exact inverse, so both must keep the same offset.
double Workbook::DateOfSerial(double serial) const { return date1904 ? serial + kDate1904Day : serial; }

double Workbook::SerialOfDate(double date) const { return date1904 ? date - kDate1904Day : date; }
Workbook::~Workbook() = default;

// Indexes are 1-based, as IndexOf returns them; 0 or a number past the last sheet throws.
Sheet& Workbook::SheetAt(int index) const {
  if (index < 1 || index > SheetCount())
    throw HostError("There is no sheet number " + std::to_string(index) + ".");
  return *sheets_[std::size_t(index - 1)];
}

// True when the sheet is absent, and also when it is present but its name is listed in
// sheets_put_back, letter case aside.
bool Workbook::LackedSheet(const std::string& name) const {
  if (FindSheet(name) == nullptr) return true;
  for (const std::string& put_back : sheets_put_back)
    if (SameNameIgnoringCase(put_back, name)) return true;
  return false;
}

// Looks a sheet of either kind up by name, ignoring letter case, and returns null when there is
// none. In a read_only workbook it can also throw, when the name fits several sheets equally well.
Sheet* Workbook::FindSheet(const std::string& name) const {
  auto folded = FoldedName(name);
  if (!read_only) {
    // No two of its sheets have one name, letter case aside (AddWorksheet, RenameSheet, the reader).
    for (const auto& s : sheets_)
      if (FoldedName(s->name()) == folded) return s.get();
    return nullptr;
  }
  // Names are not checked in a read_only workbook, so the matches are collected first and a choice
  // is made only if there are several.
  std::vector<Sheet*> alike;
  for (const auto& s : sheets_)
    if (FoldedName(s->name()) == folded) alike.push_back(s.get());
  if (alike.size() < 2) return alike.empty() ? nullptr : alike.front();
  const auto spelled_so = [&](const Sheet* s) { return s->name() == name; };
  // With sheets "Data" and "DATA", asking for "Data" finds one exact spelling and returns it;
  // asking for "data" finds none, and the lookup throws rather than guess.
  const auto exactly = std::count_if(alike.begin(), alike.end(), spelled_so);
  if (exactly != 1) throw HostError(SheetsAlikeProblem(name, alike, exactly > 1));
  return *std::find_if(alike.begin(), alike.end(), spelled_so);
}

std::string Workbook::SheetsAlikeProblem(const std::string& name, const std::vector<Sheet*>& alike,
                                         bool several_spelled_so) const {
  std::string names;
  // Joins the names as a sentence does: commas between them and " and " before the last.
  for (std::size_t i = 0; i < alike.size(); ++i)
    names += (i == 0 ? "" : i + 1 == alike.size() ? " and " : ", ") + QuotedSheetName(alike[i]->name());
  return "The workbook file '" + path_ + "' cannot be opened: its sheets " + names + " could each be the sheet " +
         QuotedSheetName(name) + " that the command reads (letter case aside), and " +
         (several_spelled_so ? "more than one" : "none") + " is named so exactly. Give the sheet meant the name " +
         QuotedSheetName(name) +
         " and every other one a name of its own, with the program or script that wrote the workbook, and run the "
         "command again.";
}

Worksheet* Workbook::FindWorksheet(const std::string& name) const {
  // The kind is checked before the cast, so a chart sheet with this name gives null, the same as
  // no sheet at all.
  Sheet* s = FindSheet(name);
  return s && s->kind() == SheetKind::Worksheet ? static_cast<Worksheet*>(s) : nullptr;
}

ChartSheet* Workbook::FindChartSheet(const std::string& name) const {
  Sheet* s = FindSheet(name);
  return s && s->kind() == SheetKind::Chart ? static_cast<ChartSheet*>(s) : nullptr;
}

Worksheet& Workbook::GetWorksheet(const std::string& name) const {
  Worksheet* ws = FindWorksheet(name);
  if (!ws) throw HostError("The workbook has no sheet '" + name + "'.");
  return *ws;
}

// The pointers are in tab order and not owned by the caller; deleting a sheet leaves its pointer
// dangling.
std::vector<Sheet*> Workbook::Sheets() const {
  std::vector<Sheet*> out;
  for (const auto& s : sheets_) out.push_back(s.get());
  return out;
}

std::vector<Worksheet*> Workbook::Worksheets() const {
  std::vector<Worksheet*> out;
  for (const auto& s : sheets_)
    if (s->kind() == SheetKind::Worksheet) out.push_back(static_cast<Worksheet*>(s.get()));
  return out;
}

// Compares addresses, not names, and returns a 1-based position. 0 means the sheet is not in this
// workbook, which the methods that change the list turn into an error.
int Workbook::IndexOf(const Sheet& s) const {
  for (std::size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i].get() == &s) return int(i) + 1;
  return 0;
}

// Takes the lowest free number, so gaps are filled: beside Sheet1 and Sheet3 the next is Sheet2.
// Worksheets and chart sheets share one set of names.
std::string Workbook::NextSheetName(const char* stem) const {
  for (int n = 1;; ++n) {
    std::string name = stem + std::to_string(n);
    if (!FindSheet(name)) return name;
  }
}

// Gives the 0-based slot for a new sheet. If both are set, before wins; if neither is, the sheet
// goes in front of the active one, or first when no sheet is active.
std::size_t Workbook::InsertPosition(SheetPosition pos) const {
  if (pos.before) {
    int i = IndexOf(*pos.before);
    if (!i) throw HostError("The sheet to insert before is not in this workbook.");
    return std::size_t(i - 1);
  }
  if (pos.after) {
    int i = IndexOf(*pos.after);
    if (!i) throw HostError("The sheet to insert after is not in this workbook.");
    // The 1-based index of a sheet is also the 0-based slot just after it: after the second sheet
    // means slot 2.
    return std::size_t(i);
  }
  if (active_) return std::size_t(IndexOf(*active_) - 1);
  return 0;
}

// Throws when the name is unfit or taken. `except` is the sheet being renamed, so that changing
// "data" to "Data" does not clash with itself.
void Workbook::CheckNewName(const std::string& name, const Sheet* except) const {
  // A read_only workbook takes its names as they come, including faulty or repeated ones;
  // FindSheet deals with the repeats.
  if (read_only) return;
  std::string problem = SheetNameProblem(name);
  if (!problem.empty()) throw HostError(problem);
  Sheet* other = FindSheet(name);
  if (other && other != except)
    throw HostError("A sheet named '" + name + "' already exists in the workbook.");
}

// The position is worked out first, so a bad one throws before the list changes. The reference is
// taken before the pointer is moved and stays good, because the move hands over ownership and not
// the sheet itself. The new sheet becomes the active one.
template <class T>
T& Workbook::InsertSheet(std::unique_ptr<T> sheet, SheetPosition pos) {
  std::size_t at = InsertPosition(pos);
  T& ref = *sheet;
  sheets_.insert(sheets_.begin() + long(at), std::move(sheet));
  active_ = &ref;
  saved = false;
  return ref;
}

Worksheet& Workbook::AddWorksheet(const std::string& name, SheetPosition pos) {
  // An empty name asks for a generated one, except in a read_only workbook, where it is kept as an
  // empty name.
  std::string n = name.empty() && !read_only ? NextSheetName("Sheet") : name;
  CheckNewName(n, nullptr);
  return InsertSheet(std::make_unique<Worksheet>(*this, n), pos);
}

ChartSheet& Workbook::AddChartSheet(const std::string& name, SheetPosition pos) {
  std::string n = name.empty() && !read_only ? NextSheetName("Chart") : name;
  CheckNewName(n, nullptr);
  return InsertSheet(std::make_unique<ChartSheet>(*this, n), pos);
}

void Workbook::DeleteSheet(Sheet& s) {
  int i = IndexOf(s);
  if (!i) throw HostError("The sheet '" + s.name() + "' is not in this workbook.");
  int visible = 0;
  for (const auto& x : sheets_)
    if (x->IsVisible()) ++visible;
  // Only visible sheets count, so a hidden sheet can be deleted while a single visible one
  // remains.
  if (s.IsVisible() && visible <= 1)
    throw HostError("A workbook must contain at least one visible sheet.");
  // Must be read before the erase, which destroys the sheet and leaves `s` unusable.
  bool was_active = active_ == &s;
  sheets_.erase(sheets_.begin() + (i - 1));
  saved = false;
  if (!was_active) return;
  // Cleared first so that active_ does not point at the destroyed sheet if no visible one turns
  // up. After the erase, slot i - 1 holds the former right neighbour, and the search to the left
  // starts at i - 2.
  active_ = nullptr;
  // The right neighbour becomes active (the next visible one), else the left neighbour.
  for (std::size_t k = std::size_t(i - 1); k < sheets_.size(); ++k)
    if (sheets_[k]->IsVisible()) { active_ = sheets_[k].get(); return; }
  for (int k = i - 2; k >= 0; --k)
    if (sheets_[std::size_t(k)]->IsVisible()) { active_ = sheets_[std::size_t(k)].get(); return; }
}

void Workbook::RenameSheet(Sheet& s, const std::string& new_name) {
  // Renaming to the identical name is no change and leaves saved as it was.
  if (s.name() == new_name) return;
  CheckNewName(new_name, &s);
  s.name_ = new_name;
  saved = false;
}

void Workbook::MoveSheet(Sheet& s, SheetPosition pos) {
  int i = IndexOf(s);
  if (!i) throw HostError("The sheet '" + s.name() + "' is not in this workbook.");
  if (pos.before == &s || pos.after == &s) return;
  // Ownership is taken out of the slot before the empty slot is erased, so the sheet survives and
  // active_ stays valid if it points to it.
  std::unique_ptr<Sheet> owned = std::move(sheets_[std::size_t(i - 1)]);
  sheets_.erase(sheets_.begin() + (i - 1));
  // The target is found after the erase because later sheets have moved down by one. Moving A
  // after C in A, B, C leaves B, C; C is then number 2, and inserting at slot 2 gives B, C, A.
  // With no position given, the sheet goes before the active one, or back to its old slot if it is
  // itself active.
  std::size_t at;
  if (pos.before) at = std::size_t(IndexOf(*pos.before) - 1);
  else if (pos.after) at = std::size_t(IndexOf(*pos.after));
  else at = active_ && active_ != &s ? std::size_t(IndexOf(*active_) - 1) : std::size_t(i - 1);
  sheets_.insert(sheets_.begin() + long(std::min(at, sheets_.size())), std::move(owned));
  saved = false;
}

// Adds a sheet by the usual route, so the name rules apply and the copy becomes active, then fills
// it from the source. A setting added to Worksheet must be added here too, or copies will lack it.
Worksheet& Workbook::CopyWorksheet(const Worksheet& source, const std::string& new_name, SheetPosition pos) {
  Worksheet& copy = AddWorksheet(new_name, pos);
  source.ForEachCell([&](int r, int c, const Cell& cell) {
    // The format is passed by value, not by index: each worksheet has its own style pool, and the
    // source's index means nothing in the copy's.
    copy.SetStyle(r, c, source.styles().Get(cell.style));
    // A formula takes the source cell's present value along as its result.
    if (cell.has_formula) copy.SetFormula(r, c, source.Formula(r, c), cell.value);
    else copy.SetValue(r, c, cell.value);
    if (cell.has_runs) copy.SetRuns(r, c, source.Runs(r, c));
  });
  for (const auto& [ref, text] : source.Notes()) copy.SetNote(ref.row, ref.col, text);
  for (const auto& m : source.MergedRanges()) copy.Merge(m);
  for (const auto& [c, w] : source.ColumnWidths()) copy.SetColumnWidth(c, w);
  for (const IndexSpan& s : source.HiddenColumns()) copy.SetColumnsHidden(s.first, s.last, true);
  for (const auto& [r, h] : source.RowHeights()) copy.SetRowHeight(r, h);
  for (const auto& [r, h] : source.HiddenRows()) copy.SetRowHidden(r, h);
  for (const auto& [r, o] : source.RowOutlines()) copy.SetRowOutline(r, o);
  for (const auto& [c, o] : source.ColumnOutlines()) copy.SetColumnsOutline(c, c, o);
  copy.outline_summary_below = source.outline_summary_below;
  copy.outline_summary_right = source.outline_summary_right;
  for (const auto& ch : source.Charts()) {
    // The object is created with the source's position, size and name, and then receives the
    // chart's contents.
    ChartObject& o = copy.AddChart(ch->left, ch->top, ch->width, ch->height, ch->name);
    o.chart = ch->chart;
  }
  for (const auto& sh : source.Shapes()) {
    // A shape that is not a picture is created as a drop-down; the assignment below then
    // overwrites all its fields with the source's, kind included.
    Shape& s = sh->kind == ShapeKind::Picture
                   ? copy.AddPictureData(sh->name, sh->image_data, sh->left, sh->top)
                   : copy.AddDropDown(sh->name, sh->left, sh->top, sh->width, sh->height);
    s = *sh;
  }
  copy.gridlines = source.gridlines;
  copy.zoom = source.zoom;
  copy.page_setup = source.page_setup;
  copy.standard_width = source.standard_width;
  copy.standard_height = source.standard_height;
  copy.visibility = source.visibility;
  return copy;
}

// Null when a chart sheet is active, as well as when no sheet is, so callers must test it.
Worksheet* Workbook::ActiveWorksheet() const {
  return active_ && active_->kind() == SheetKind::Worksheet ? static_cast<Worksheet*>(active_) : nullptr;
}

// Does not clear saved: switching sheets does not count as a change to the workbook.
void Workbook::Activate(Sheet& s) {
  if (!IndexOf(s)) throw HostError("The sheet '" + s.name() + "' is not in this workbook.");
  active_ = &s;
}

// A missing property and one set to an empty text both give an empty string.
std::string Workbook::Property(const std::string& name) const {
  for (const auto& [k, v] : properties_)
    if (SameNameIgnoringCase(k, name)) return v;
  return {};
}

// An existing property keeps the spelling of its first name, so "Title" and "title" do not become
// two entries.
void Workbook::SetProperty(const std::string& name, const std::string& value) {
  for (auto& [k, v] : properties_)
    if (SameNameIgnoringCase(k, name)) { v = value; return; }
  properties_[name] = value;
}

// The part of the path after the last slash: "out/report.xlsx" gives "report.xlsx". A workbook
// without a path is "Book1".
std::string Workbook::Name() const {
  if (path_.empty()) return "Book1";
  auto slash = path_.find_last_of('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// One line for each entry the last save left out. For a terminal, control characters in the names
// are made visible; otherwise the names are given as they are.
std::vector<std::string> Workbook::EntriesLeftOutLines(bool for_terminal) const {
  const auto named = [&](const std::string& name) {
    return for_terminal ? VisibleControls(name, LineLayout::Shown) : name;
  };
  std::vector<std::string> lines;
  for (const std::string& entry : entries_left_out)
    lines.push_back("The entry \"" + named(entry) + "\" of \"" + named(path_) +
                    "\" is no part of a workbook (its name is not a part name, or names a part another entry holds): it "
                    "was left out of the saved file.");
  return lines;
}

std::vector<std::string> Workbook::FootersKeptAsTheyWereLines() const {
  std::vector<std::string> lines;
  const std::string limit = "the " + std::to_string(kHeaderFooterMostCharacters) + " characters a footer may hold.";
  for (const FooterKeptAsItWas& footer : footers_kept_as_they_were) {
    const std::string opening = "The page footer of the sheet \"" + footer.sheet + "\" was kept as it was, ";
    // An empty earlier_stamp means the footer carries no program name and version; otherwise the
    // line quotes the one it kept.
    lines.push_back(footer.earlier_stamp.empty()
                        ? opening + "without the program's name and version: with them it would hold more than " + limit
                        : opening + "with the program's name and version that an earlier save gave it (\"" +
                              footer.earlier_stamp + "\"), not this version's: with this version's it would hold more than " +
                              limit);
  }
  return lines;
}

// Records the outcome of a save. The list of left-out entries is rebuilt, so it speaks of the
// latest save only. parts runs parallel to sheets_, and a sheet beyond its end gets an empty
// file_part instead of keeping an old one.
void Workbook::NoteSavedParts(const std::vector<std::string>& parts, const std::map<std::string, PartFate>& account) {
  entries_left_out.clear();
  for (const auto& [entry, fate] : account)
    if (fate == PartFate::LeftOut) entries_left_out.push_back(entry);
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    sheets_[i]->file_part = i < parts.size() ? parts[i] : std::string();
    sheets_[i]->MarkAsRead();
  }
}

void Workbook::Save() {
  if (path_.empty()) throw HostError("The workbook has no file name yet.");
  std::vector<std::string> parts;
  std::map<std::string, PartFate> account;
  // Passes the stamp of the file as last read or saved, or null if there is none, and keeps the
  // stamp of the file just written for the next save.
  file_as_read = SaveWorkbookXlsx(*this, path_, file_as_read ? &*file_as_read : nullptr, SaveTarget::Replace, &parts,
                                  &account, &program_radar_parts);
  NoteSavedParts(parts, account);
  saved = true;
}

void Workbook::SaveAs(const std::string& path) {
  // Under its own name, the file it was read from is what it may replace.
  const FileStamp* expected = path == path_ && file_as_read ? &*file_as_read : nullptr;
  std::vector<std::string> parts;
  std::map<std::string, PartFate> account;
  // The stamp goes along only when the path is unchanged; for another path it would describe a
  // different file.
  file_as_read = SaveWorkbookXlsx(*this, path, expected, SaveTarget::Replace, &parts, &account, &program_radar_parts);
  NoteSavedParts(parts, account);
  // Set after the write, so an exception from the writer leaves the workbook with its old path and
  // still unsaved.
  path_ = path;
  saved = true;
}

void Workbook::SaveAsNewFile(const std::string& path) {
  std::vector<std::string> parts;
  std::map<std::string, PartFate> account;
  // Differs from SaveAs in its NewFile target and in passing no stamp, even when the path is the
  // workbook's own.
  file_as_read = SaveWorkbookXlsx(*this, path, nullptr, SaveTarget::NewFile, &parts, &account, &program_radar_parts);
  NoteSavedParts(parts, account);
  path_ = path;
  saved = true;
}

}  // namespace velantis
