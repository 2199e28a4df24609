#pragma once

// What a user sees in a saved workbook, read from the .xlsx parts themselves (never from the
// program's private part): the drawings of each sheet with the place of every picture and chart
// computed from the sheet's own column widths and row heights, the cells that hold something,
// and the charts' titles and series ranges. The checks report each fault they find as a text
// naming the sheet and the object.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velantis::e2e {

// A picture or chart of a sheet's drawing, in points from the sheet's top-left corner.
struct DrawingObject {
  std::string sheet;
  std::string name;          // the drawing's cNvPr name ("Picture 3", "Chart 1")
  bool is_chart = false;     // a chart frame; otherwise a picture
  std::string chart_part;    // "xl/charts/chart1.xml" for a chart
  std::string image_part;    // "xl/media/image1.png" for a picture
  int from_col = 0, from_row = 0, to_col = 0, to_row = 0;  // zero-based anchor cells
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string Describe() const;
};

// One sheet: its cells that show something (a value, a text, a formula result) by zero-based
// row and column, and its column widths and row heights in points.
struct SavedSheet {
  std::string name;
  std::string part;  // "xl/worksheets/sheet3.xml"
  std::set<std::pair<int, int>> filled;
  std::set<std::string> words;  // the words (three letters or more) of its text cells
  std::map<std::pair<int, int>, std::string> shown;  // what each filled cell shows (its value or text)
  // The font size of each filled cell, in points, and whether its text runs on into the empty
  // cells on its right (a text, neither wrapped nor aligned otherwise than left).
  std::map<std::pair<int, int>, double> font_points;
  std::set<std::pair<int, int>> runs_on;
  double default_column_points = 48;  // 64 pixels, the standard column
  double default_row_points = 15;
  std::map<int, double> column_points;  // zero-based column -> width in points (0 when hidden)
  std::map<int, double> row_points;     // zero-based row -> height in points (0 when hidden)

  double ColumnWidth(int col) const;
  double RowHeight(int row) const;
  double ColumnLeft(int col) const;  // distance of the column's left edge from column A
  double RowTop(int row) const;
  bool Filled(int row, int col) const { return filled.count({row, col}) > 0; }
};

class SavedXlsx {
 public:
  // Reads the workbook; throws std::runtime_error when it is no readable .xlsx.
  explicit SavedXlsx(const std::filesystem::path& file);

  const std::vector<SavedSheet>& sheets() const { return sheets_; }
  const SavedSheet* Sheet(const std::string& name) const;
  const std::vector<DrawingObject>& objects() const { return objects_; }
  // The text of a part of the zip; empty when absent.
  std::string Part(const std::string& name) const;

 private:
  std::map<std::string, std::string> parts_;
  std::vector<SavedSheet> sheets_;
  std::vector<DrawingObject> objects_;
};

// The checks on what a user sees. Each returns one line per fault; none when all is well.
// Every drawing anchor inside the sheet (column below 16384, row below 1048576).
std::vector<std::string> AnchorsOutsideTheSheet(const SavedXlsx& book);
// Two pictures or charts of a sheet that overlap by more than `tolerance` points each way (a
// pixel, 0.75 points, is the rounding of an anchor).
std::vector<std::string> OverlappingObjects(const SavedXlsx& book, double tolerance = 1.0);
// Pictures or charts that lie over a cell holding something, on the sheets named (every sheet
// when the list is empty). A cell counts as covered when the object hides more than a quarter
// of its width and of its height.
std::vector<std::string> ObjectsOverFilledCells(const SavedXlsx& book, const std::vector<std::string>& sheets = {});
// Pictures not shown at the size their PNG asks for (pixels * 72 / its resolution, 96 per
// inch when it names none), to within `tolerance` points each way.
std::vector<std::string> PicturesNotAtTheirSize(const SavedXlsx& book, double tolerance = 1.5);
// Chart titles that do not resolve to text: neither rich text nor a cell reference with cached
// text, or a title the chart shows without giving any.
std::vector<std::string> TitlesWithoutText(const SavedXlsx& book);
// Series ranges that point past their data: a category range that is empty or ends in empty
// cells (each shows as an empty slot on the axis; labels in between may be sparse), a chart
// whose value ranges (values, x or y values) hold no filled cell at all, a reference that does
// not read or names a sheet that does not exist.
std::vector<std::string> SeriesOverEmptyCells(const SavedXlsx& book);

// A chart as the user sees it: where it stands, its kinds of plot, the ranges its series show,
// its title text and the orientation of its axes ("minMax" or "maxMin", in the file's order).
struct SavedChart {
  DrawingObject object;
  std::vector<std::string> plots;   // "pieChart", "barChart", ...
  std::vector<std::string> ranges;  // every range reference of the chart, titles and series alike
  std::string title;                // the chart title's text, or its cached cell text
  std::string title_link;           // the cell the chart title follows ("TempData!$P$18"), or empty
  std::vector<std::string> orientations;
  // Its axes in the file's order: "catAx", "valAx", "serAx", or "dateAx" with the spacing of its
  // labels ("dateAx 2 months").
  std::vector<std::string> axes;
  // Per series of a line, scatter or radar plot: "markers" or "no markers".
  std::vector<std::string> markers;
  std::vector<int> exploded_points;  // the points of a pie shown apart, in series order
  std::string Describe() const;
};
std::vector<SavedChart> ChartsOf(const SavedXlsx& book);

// What differs between the charts of a workbook and those of the expected one: the number of
// charts on each sheet, then chart by chart in reading order (by anchor cell) the kinds of plot,
// the ranges, the title text and the cell it follows, the axis orientations and kinds, the
// markers shown and the exploded pie points.
std::vector<std::string> ChartDifferences(const SavedXlsx& expected, const SavedXlsx& got);
// Cells that show something else than in the expected workbook, sheet by sheet (a sheet that is
// missing or added is one fault). Numbers that agree to fifteen significant digits, and the time
// a run took, which the Results sheet states, are no difference.
std::vector<std::string> CellDifferences(const SavedXlsx& expected, const SavedXlsx& got);
// Sheets that print otherwise than in the expected workbook: another print area, the paper the
// other way, or a scale more than `scale_tolerance` percent apart (another program that saves
// the workbook rounds its column widths).
std::vector<std::string> PrintLayoutDifferences(const SavedXlsx& expected, const SavedXlsx& got, int scale_tolerance);
// The rows (1-based, ascending) at which the sheet's row breaks begin a page, as the file states
// them; none for a sheet without breaks or that the workbook does not have.
std::vector<int> RowBreaksOf(const SavedXlsx& book, const std::string& sheet);
// The print area of the sheet (without the sheet's name and the $ signs: "A1:R3,T1:U37"); empty
// when it has none.
std::string PrintAreaOf(const SavedXlsx& book, const std::string& sheet);
// The data validations (drop-down lists and the like) of each sheet that are missing or added
// compared with the expected workbook: by type, cells and list, with the dollar signs and a
// sheet's own name left out of references.
std::vector<std::string> DataValidationDifferences(const SavedXlsx& expected, const SavedXlsx& got);
// Chart titles that show a spreadsheet program's placeholder ("Chart Title") instead of a title.
std::vector<std::string> PlaceholderTitles(const SavedXlsx& book);
// Date labels a user cannot read along a chart's horizontal axis: a category axis whose labels
// have a date format (the program that draws it spaces such labels itself: LibreOffice steps
// the months unevenly and draws a tick mark for every date), a date axis without a spacing of
// its labels, or one whose labels (one every spacing from the first category's date) need more
// room side by side than the plot's width, about 0.57 of the chart's beside its legend, at
// five points a character and a gap of six.
std::vector<std::string> UnreadableDateAxes(const SavedXlsx& book);

// Pictures and charts that a printed page cuts in two, on the worksheets: the pages as the host
// breaks them (A4, or Letter where the sheet names it or no paper, and the sheet's margins) over
// the print area's blocks, or over everything the sheet shows when it has none. At the sheet's
// scale a page ends at its row breaks and wherever the next row no longer fits; fitted to a
// number of pages, the host scales the block to fit them and ends each page where it is full,
// ignoring the row breaks.
std::vector<std::string> DrawingsCutByPrintedPages(const SavedXlsx& book);

// Tables that a printed page splits, on the worksheets with a print area other than those in
// `fixed` (whose page setup is not the program's), with the pages as DrawingsCutByPrintedPages finds them: a table
// (a run of rows that show something within a block of the print area, its heading and header
// above its rows; a hidden row parts none) that fits on a page yet goes on over a page's end, or
// a page that holds no more of a table than its first two rows, heading and header. A table
// longer than a page printed in parts side by side is one table: the runs of rows its right-hand
// part (a block beginning in the column after the block of the rest) shows are not tables of
// their own. A table split where another table beside it that shares a row prints whole is not
// reported when the two together take more than a page: a break holds for the whole sheet, and
// one of them is split. The tables the program wrote on the sheet, as the workbook names them for
// it ("Velantis_Tables"), are tables whole in the blocks whose columns they stand in, though no
// empty row parts them from the next.
// The words of a fault of TablesSplitByPrintedPages for a page that holds a table's heading and
// header without its rows.
extern const char* const kHeadingAlone;
std::vector<std::string> TablesSplitByPrintedPages(const SavedXlsx& book, const std::vector<std::string>& fixed);
// Month tables that a printed page splits or leaves with their heading alone, on the sheets
// named, found by what they show: a table begins at a row whose first cell begins with a month's
// name (in English or Greek) and runs to the next month's heading or to its last row before an
// empty one; the first month's table begins at the section's heading, a filled row one or two rows
// above it. A sheet without a print area is a fault.
std::vector<std::string> MonthTablesSplitByPrintedPages(const SavedXlsx& book, const std::vector<std::string>& sheets);
// Belvanne's tables of each direction choice that a printed page splits or leaves with their
// heading alone, found as the month tables are by what they show: a table begins at a row whose
// cell in column C holds a sector's limits ("78.75 - 101.25"), "All directions" or the main
// directions' heading (in English or Greek), and runs to the next such row; the first begins at
// the section's heading above it.
std::vector<std::string> DirectionTablesSplitByPrintedPages(const SavedXlsx& book, const std::string& sheet);
// The blocks of the print area that print numbers of Belvanne's direction tables (columns D to Q:
// the table of each sector under the summary, and the stored tables of each direction choice from
// the first one's heading down) without the row's label (its text in column C) in any column of the
// same block: a page of a table's right-hand part that does not say what its numbers are.
std::vector<std::string> DirectionTableNumbersWithoutLabels(const SavedXlsx& book, const std::string& sheet);
// The same for Belvanne's table of the chosen direction's bins (under "Correlations Table", its
// bin labels in column C).
std::vector<std::string> BinTableNumbersWithoutLabels(const SavedXlsx& book, const std::string& sheet);
// The faults of the printed pages of one table, `range` of the sheet ("C1:P5") whose first
// `heading_rows` rows are its headings and header: a block of the print area that prints only some of its
// rows (its parts side by side each hold all of them), one whose left edge cuts one of its merged
// cells, a page that begins within it though it fits one, or one that holds its headings alone.
std::vector<std::string> RangeSplitByPrintedPages(const SavedXlsx& book, const std::string& sheet,
                                                  const std::string& range, int heading_rows);

// Sheets that print cell text smaller than `least_points` (its font size at the sheet's scale),
// among the sheets with a print area other than those in `fixed` (whose page setup is not the
// program's to choose): the smallest text printed of each, with its cell. A sheet whose charts or
// pictures side by side (sharing a column) fill the page width at its scale, or whose drawings
// stacked with no row between them fill the page height, is not reported: no larger scale prints
// them whole. A long table too wide for a readable page is no reason: it prints on pages side by
// side.
std::vector<std::string> TextPrintedTooSmall(const SavedXlsx& book, const std::vector<std::string>& fixed,
                                             double least_points = 6);
// Helper cells (by sheet, ranges like "A100:A199") that a print area takes in while they hold
// something.
std::vector<std::string> HelperCellsPrinted(const SavedXlsx& book,
                                            const std::map<std::string, std::vector<std::string>>& helpers);
// Text that runs on past the right edge of a print area's range into cells left out of it: the
// printed page cuts it. The text's width is estimated from its font (half the font size a
// character, which short of the widest letters every text reaches).
std::vector<std::string> TextCutAtPrintAreaEdges(const SavedXlsx& book);

// The sheets named that the workbook has and gives no print area.
std::vector<std::string> SheetsWithoutAPrintArea(const SavedXlsx& book, const std::vector<std::string>& sheets);

// Converts the workbook to PDF with LibreOffice (headless, private profile under `scratch`) and
// returns the faults, on every sheet other than those in `not_checked`: a failed conversion or
// an error reported, pages on which nothing is drawn, and on the sheets with a print area the
// pages nearly blank and the pages LibreOffice broke again. A page is told to a sheet by the
// mark its header carries in the converted copy; an empty page goes with the pages on both
// sides of it. `environment` is the environment the
// programs run in. When LibreOffice, pdftoppm or pdftotext is not installed nothing is checked
// and `missing_tool` names it.
// The words of a fault of LibreOfficeRenderingFaults for a page under 0.5 % ink that is not
// nearly blank.
extern const char* const kThinPage;
std::vector<std::string> LibreOfficeRenderingFaults(const SavedXlsx& book, const std::filesystem::path& xlsx,
                                                    const std::filesystem::path& scratch,
                                                    const std::vector<std::string>& environment,
                                                    const std::vector<std::string>& not_checked,
                                                    std::string* missing_tool);

// Joins the lines of a check for a failure message.
std::string JoinLines(const std::vector<std::string>& lines, std::size_t at_most = 40);

}  // namespace velantis::e2e
