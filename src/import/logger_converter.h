#pragma once

// The converter of a client's logger workbooks (form `Korvane` with its progress form
// `ConvertProgress`): every worksheet holds one header row and records of seven columns, the
// sixth the time of day as HMM, the seventh the date as MDDYY or MMDDYY; all records of all
// sheets become one ASCII data file in print zones of 14 characters, time as hh:mm and date as
// dd/mm/yy (European) or mm/dd/yy (American).

#include <functional>
#include <optional>
#include <string>

#include "host/model/cell_value.h"

namespace velantis {

class Application;
class Workbook;

// Column 6: "930" -> "09:30"; texts of other lengths are given back unchanged (nothing).
std::optional<std::string> ConvertLoggerTime(const std::string& t);
// Column 7: "10508" -> "05/01/08" (European) or "01/05/08" (American); other lengths: nothing.
std::optional<std::string> ConvertLoggerDate(const std::string& t, bool european);

// Appends one field at the next print zone: `line` holds the fields so far.
void AppendPrintZoneField(std::string& line, const std::string& field, bool first);
// Fills the line to the start of the next zone (the end of a record, before CR LF).
void EndPrintZoneLine(std::string& line);

class KorvaneForm {
 public:
  explicit KorvaneForm(Application& app) : app_(app) {}

  void Load();
  // Browse: the workbook chosen goes into Text1, and into Text2 with every ".xls" replaced by
  // ".txt".
  void Browse_Click();
  // Convert: the checks, then StartConverting. True when a conversion ran (also a cancelled
  // one).
  bool OKButton_Click();
  void CancelButton_Click() { loaded_ = false; }
  // Converts with the form's fields. False when the workbook or the ASCII file could not be
  // opened or created (after a message).
  bool StartConverting();

  std::string Label1;
  std::string Text1;     // workbook path
  std::string Text2;     // ASCII file name
  bool Option1 = true;   // European dates (Option2: American)
  bool ConvertCancelled = false;
  // The progress text of ConvertProgress ("Converting Sheet: S Row: n"), called once per record
  // before it is converted; it may set ConvertCancelled (the Cancel button).
  std::function<void(const std::string&)> progress;

  long records_written() const { return records_written_; }
  bool loaded() const { return loaded_; }

 private:
  Application& app_;
  bool loaded_ = false;
  long records_written_ = 0;
};

}  // namespace velantis
