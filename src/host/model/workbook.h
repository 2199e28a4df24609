#pragma once

// A workbook: ordered sheets (worksheets and chart sheets, some hidden), names compared without
// regard to case, the active sheet, document properties and the file path.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/files/file_stamp.h"
#include "host/model/sheet.h"
#include "host/model/worksheet.h"

namespace velantis {

class Application;
enum class PartFate;  // what became of a part of the file read in the saved one (xlsx_carry_through.h)

// Where a new or moved sheet goes: before or after a sheet; neither: before the active sheet.
struct SheetPosition {
  const Sheet* before = nullptr;
  const Sheet* after = nullptr;
  static SheetPosition Before(const Sheet& s) { return {&s, nullptr}; }
  static SheetPosition After(const Sheet& s) { return {nullptr, &s}; }
};

// What makes a text no name a sheet may have in a workbook.
enum class SheetNameFault {
  None,
  Empty,
  TooLong,             // more than kSheetNameMostCharacters characters (code points)
  ForbiddenCharacter,  // one of : \ / ? * [ ]
  EdgeApostrophe,      // an apostrophe at its start or end
  ControlCharacter,    // a control character that no XML part may hold (a tab, a line feed and a
                       // carriage return it may: they are written as character references)
  NotUtf8,             // a byte that is not part of a UTF-8 character, as no part's text may hold
};
constexpr std::size_t kSheetNameMostCharacters = 31;
SheetNameFault SheetNameFaultOf(const std::string& name);
// The first character of a name that a sheet's name may not hold, 0 when it holds none.
char ForbiddenSheetNameCharacter(const std::string& name);
// The first control character of a name that no XML part may hold, 0 when it holds none.
char UnwritableSheetNameCharacter(const std::string& name);
// "U+FFFE" or "U+FFFF" when the name holds that non-character (no XML file may hold one), else "".
// A name holding one has the fault of a control character.
std::string UnwritableSheetNameNonCharacter(const std::string& name);

// The reason a sheet name is not allowed ("" when it is): empty, longer than 31 characters,
// contains one of : \ / ? * [ ], a control character no file may hold or a byte that is no UTF-8,
// or starts/ends with an apostrophe.
std::string SheetNameProblem(const std::string& name);
// How a message shows a sheet's name: in double quotes, on one line, every control character
// written visibly.
std::string QuotedSheetName(const std::string& name);

// What a workbook is opened for: a command may save it, or only reads it (the logger converter's
// workbook, the other book of an import, a listing of settings) and never saves it.
enum class WorkbookUse { MaySave, OnlyRead };

class Workbook {
 public:
  explicit Workbook(Application* app = nullptr);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  Application* application() const { return app_; }

  // ---- Sheets -----------------------------------------------------------------------------
  int SheetCount() const { return int(sheets_.size()); }
  Sheet& SheetAt(int index) const;  // 1-based; throws HostError when out of range
  // The sheet of that name, letter case aside (nullptr when none). A workbook only read may hold
  // several that differ in letter case alone: the one spelled exactly so is found, and when none
  // is (or more than one is), a HostError names them all.
  Sheet* FindSheet(const std::string& name) const;
  Worksheet* FindWorksheet(const std::string& name) const;
  ChartSheet* FindChartSheet(const std::string& name) const;
  // Throws HostError ("Sheet 'X' not found.") when there is no such worksheet.
  Worksheet& GetWorksheet(const std::string& name) const;
  std::vector<Sheet*> Sheets() const;
  std::vector<Worksheet*> Worksheets() const;
  int IndexOf(const Sheet& s) const;  // 1-based, 0 when not in this workbook

  // A new sheet; an empty name gives "SheetN" / "ChartN" with the next free N. The new sheet
  // becomes active. Throws HostError for a bad or taken name.
  Worksheet& AddWorksheet(const std::string& name = "", SheetPosition pos = {});
  ChartSheet& AddChartSheet(const std::string& name = "", SheetPosition pos = {});
  // Deleting the active sheet makes its right neighbour active (the left one for the last).
  // Throws HostError when it is the last visible sheet.
  void DeleteSheet(Sheet& s);
  void RenameSheet(Sheet& s, const std::string& new_name);
  void MoveSheet(Sheet& s, SheetPosition pos);
  // A copy of a worksheet under a new name (cells, formats, sizes, charts, shapes).
  Worksheet& CopyWorksheet(const Worksheet& source, const std::string& new_name,
                           SheetPosition pos = {});

  Sheet* ActiveSheet() const { return active_; }
  Worksheet* ActiveWorksheet() const;
  void Activate(Sheet& s);

  // ---- Document -------------------------------------------------------------------------
  // Built-in document properties by name ("Title", "Subject", "Author", "Comments",
  // "Keywords", "Category", "Company"); "" when unset.
  std::string Property(const std::string& name) const;
  void SetProperty(const std::string& name, const std::string& value);
  const std::map<std::string, std::string>& Properties() const { return properties_; }

  const std::string& path() const { return path_; }  // full file path; "" when never saved
  void set_path(std::string p) { path_ = std::move(p); }
  std::string Name() const;  // the file name part of the path, or "Book1"
  bool saved = true;
  // A workbook opened only to be read (a command takes its cells and never saves it): its sheets
  // keep the names the file gives them, also names no saved workbook may hold (any SheetNameFault,
  // or the name of another of its sheets), and a save of it is refused. Set before its sheets are
  // added.
  bool read_only = false;
  // True when the workbook was loaded from a file that our own writer wrote (it carries the
  // model part); false for a new workbook and for files saved by other programs.
  bool from_own_writer = false;
  // The digests (PartDigest) of the radar chart parts of the file at path() that this program
  // wrote, as its model part notes them: the reader takes such a part as it says, and any other
  // radar part as the program that wrote it means it (xlsx_reader.cpp, TurnRadarCharts). A save
  // notes them again with those it writes.
  std::set<std::uint64_t> program_radar_parts;
  // The sheets of the product's template that the file lacked and that were put back when it was
  // opened (another program saved it without them: the user deleted or renamed them).
  std::vector<std::string> sheets_put_back;
  // True when the file as opened had no sheet of that name (names compared as the host does).
  bool LackedSheet(const std::string& name) const;
  // Set when the workbook was opened: why the commands that read its forms refuse it (rows or
  // columns of a form were inserted or deleted), "" when nothing stands in their way.
  std::string forms_refused;
  // Where the first label out of place stands now (selected for the user with the refusal).
  std::string forms_refused_sheet;
  CellRef forms_refused_cell;

  // The file at path() as it was read or last saved (no stamp for a workbook never read or
  // saved). A save over that file refuses to replace it when it is no longer that one: another
  // program saved it meanwhile (FileChangedMeanwhile, a HostError).
  std::optional<FileStamp> file_as_read;
  // The entries of the file read that its last save left out, their names being no part names
  // ("../x"): what a command says it did not write back.
  std::vector<std::string> entries_left_out;
  // What a front end says of each of them after the save, one line per entry. For a terminal the
  // names are given as one line each, their control characters and line breaks shown (a name
  // that holds a line break would otherwise print a line of its own).
  std::vector<std::string> EntriesLeftOutLines(bool for_terminal = false) const;
  // The sheets whose page footer a command kept as it was instead of giving it its own part (the
  // program's name and version), the footer with it being longer than the file format's limit;
  // and what a front end says of them after the save, one line per sheet.
  struct FooterKeptAsItWas {
    std::string sheet;
    // The program's name and version that an earlier save put in the footer and that it still
    // holds ("Velantis v.4.36-2.10"); empty when it holds none.
    std::string earlier_stamp;
  };
  std::vector<FooterKeptAsItWas> footers_kept_as_they_were;
  std::vector<std::string> FootersKeptAsTheyWereLines() const;

  // The date system of the cells: false counts a cell's date serial from 30 December 1899, as
  // the host's Date does; true from 1 January 1904 (serial 0), as a workbook marked
  // `<workbookPr date1904="1"/>` counts them (a spreadsheet program on a Mac saves so). The
  // cells hold the serials of the workbook's own system, and the file keeps it.
  bool date1904 = false;
  // The host's Date of a date serial that a cell holds, and the serial a cell holds for a Date.
  double DateOfSerial(double serial) const;
  double SerialOfDate(double date) const;

  // Saves to the path / to a new path as .xlsx, atomically. Throws HostError.
  void Save();
  void SaveAs(const std::string& path);
  // Saves as a new file: never through a link, never over a file of that name (also one another
  // program made while this one was written); throws FileExistsAlready (host/xlsx/save_file.h)
  // with "The file PATH already exists; it was left as it is.".
  void SaveAsNewFile(const std::string& path);

 private:
  std::string NextSheetName(const char* stem) const;
  // Why a name read from the workbook cannot be taken: the sheets it could mean (`alike`), none or
  // several of them spelled so.
  std::string SheetsAlikeProblem(const std::string& name, const std::vector<Sheet*>& alike,
                                 bool several_spelled_so) const;
  // After a save: each sheet's part in the file as saved.
  void NoteSavedParts(const std::vector<std::string>& parts, const std::map<std::string, PartFate>& account);
  std::size_t InsertPosition(SheetPosition pos) const;
  void CheckNewName(const std::string& name, const Sheet* except) const;
  template <class T>
  T& InsertSheet(std::unique_ptr<T> sheet, SheetPosition pos);

  Application* app_;
  std::vector<std::unique_ptr<Sheet>> sheets_;
  Sheet* active_ = nullptr;
  std::map<std::string, std::string> properties_;
  std::string path_;
};

}  // namespace velantis
