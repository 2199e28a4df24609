// What a sheet held when it was read from its file (or last saved there), to tell at the next save
// whether anything the writer puts in its part has changed since.

#include <algorithm>

#include "host/model/worksheet.h"

namespace velantis {

// Everything of a worksheet but its cells (which mark themselves when written): the notes, merged
// ranges, sizes, view, page setup, validations and protection, charts and shapes.
struct Worksheet::ReadState {
  std::map<CellRef, std::string> notes;
  std::vector<RangeRef> merged;
  std::map<int, double> column_widths;
  std::vector<IndexSpan> hidden_columns;
  std::map<int, double> row_heights;
  std::map<int, bool> hidden_rows;
  std::map<int, Outline> row_outlines, column_outlines;
  bool outline_summary_below = true, outline_summary_right = true;
  std::vector<ChartObject> charts;
  std::vector<Shape> shapes;
  double standard_width = 0, standard_height = 0;
  bool gridlines = true;
  int zoom = 100;
  CellRef active_cell;
  RangeRef selection;
  std::optional<CellRef> freeze_panes;
  PageSetup page_setup;
  std::vector<FileListValidation> file_list_validations;
  std::optional<std::vector<std::pair<std::string, std::string>>> file_protection;
  long tab_colour = -1;
};

Worksheet::Worksheet(Workbook& wb, std::string name) : Sheet(wb, SheetKind::Worksheet, std::move(name)) {}
Worksheet::~Worksheet() = default;

Worksheet::ReadState Worksheet::Snapshot() const {
  ReadState s;
  s.notes = notes_;
  s.merged = merged_;
  s.column_widths = column_widths_;
  s.hidden_columns = hidden_columns_.Spans();
  s.row_heights = row_heights_;
  s.hidden_rows = hidden_rows_;
  s.row_outlines = row_outlines_;
  s.column_outlines = column_outlines_;
  s.outline_summary_below = outline_summary_below;
  s.outline_summary_right = outline_summary_right;
  for (const auto& c : charts_) s.charts.push_back(*c);
  for (const auto& p : shapes_) s.shapes.push_back(*p);
  s.standard_width = standard_width;
  s.standard_height = standard_height;
  s.gridlines = gridlines;
  s.zoom = zoom;
  s.active_cell = active_cell;
  s.selection = selection;
  s.freeze_panes = freeze_panes;
  s.page_setup = page_setup;
  s.file_list_validations = file_list_validations;
  s.file_protection = file_protection;
  s.tab_colour = tab_colour;
  return s;
}

void Worksheet::MarkAsRead() {
  cells_.MarkAsRead();
  read_state_ = std::make_unique<ReadState>(Snapshot());
}

void Worksheet::LeaveChartToFile(std::uint64_t digest) {
  if (digest == 0) return;
  charts_left_to_file_.insert(digest);
  // Out of the model and out of what the model compares with the file alike: a chart the file
  // keeps changes nothing the writer writes.
  auto held = [&](const auto& c) { return c.file_digest == digest; };
  std::erase_if(charts_, [&](const std::unique_ptr<ChartObject>& c) { return held(*c); });
  if (read_state_) std::erase_if(read_state_->charts, held);
}

namespace {

// The objects as held now against their copies as read, without copying them again.
template <class T>
bool SameObjects(const std::vector<std::unique_ptr<T>>& now, const std::vector<T>& read) {
  return std::equal(now.begin(), now.end(), read.begin(), read.end(),
                    [](const std::unique_ptr<T>& a, const T& b) { return *a == b; });
}

}  // namespace

bool Worksheet::ChangedSinceRead() const {
  if (!read_state_ || cells_.AnyWritten()) return true;
  const ReadState& r = *read_state_;
  return !(r.notes == notes_ && r.merged == merged_ && r.column_widths == column_widths_ &&
           r.hidden_columns == hidden_columns_.Spans() && r.row_heights == row_heights_ &&
           r.hidden_rows == hidden_rows_ && r.row_outlines == row_outlines_ && r.column_outlines == column_outlines_ &&
           r.outline_summary_below == outline_summary_below && r.outline_summary_right == outline_summary_right &&
           SameObjects(charts_, r.charts) && SameObjects(shapes_, r.shapes) && r.standard_width == standard_width &&
           r.standard_height == standard_height && r.gridlines == gridlines && r.zoom == zoom &&
           r.active_cell == active_cell && r.selection == selection && r.freeze_panes == freeze_panes &&
           r.page_setup == page_setup && r.file_list_validations == file_list_validations &&
           r.file_protection == file_protection && r.tab_colour == tab_colour);
}

void ChartSheet::MarkAsRead() { read_state_ = ReadState{chart, page_setup, tab_colour}; }

bool ChartSheet::ChangedSinceRead() const {
  return !read_state_ || !(read_state_->chart == chart) || !(read_state_->page_setup == page_setup) ||
         read_state_->tab_colour != tab_colour;
}

}  // namespace velantis
