#pragma once

// The printed pages of a sheet of tables, charts and pictures: what is printed ends at the last
// cell that shows something or the last drawing, the columns fit one page wide, and the pages
// break between the drawings, so that no chart or picture is cut in two and no page is left with
// nothing but the edge of one.

#include <string>
#include <vector>

#include "host/model/address.h"

namespace velantis {

class Worksheet;
class Workbook;

// Sets the print area, the scale and the row breaks of the sheet (A4 with its margins; landscape
// where that prints it larger on no more pages than portrait). The scale is never smaller than the
// one that prints the sheet's smallest cell text at 6 points (60 % for text of 10 points): a sheet
// too wide for that prints block by block, across the paper with narrow side margins: its blocks
// (cells and drawings apart from the others across empty columns, or empty rows; a table the
// builders wrote that carries its labels again in its last column ends its block there, though
// what stands beside it touches that column) each get a range
// of the print area, a block wider than the page goes on over more pages side by side, and the
// scale fits the widest range. Blocks share a range where together they fit the page width and
// print on fewer pages; a block a few rows high shares one with a neighbour where the scale can
// hold it. Text running on past the last column of a range into empty cells prints with it. The
// cells the sheet keeps for its drop-downs (HelperCells) are never inside the print area. A sheet
// of drawings alone prints whole down to any scale, block by block below 50 %.
// A sheet that shows nothing keeps its page setup. With `last_row` (above 0), cells and drawings
// below that row (a block of chart data, say) are left out of the printed pages. The cells of
// `left_out` print as helper cells do: never (the rows of a table that hold nothing but its
// labels, say); the ranges around them print apart.
void FitPrintedPages(Worksheet& ws, int last_row = 0, const std::vector<RangeRef>& left_out = {});

// Sets the print area and the largest scale at which the sheet prints one page wide and no more
// than `pages_tall` pages tall with its row breaks (those of the saved file) between its drawings;
// the orientation and the centring stay as set. This in place of a fit to a number of pages,
// which a host fills to the last row of each page and breaks through whatever picture stands
// there (it ignores row breaks on a sheet fitted to pages). Where no scale keeps every drawing
// whole on so few pages, the smallest scale is taken. A sheet that shows nothing keeps its setup.
void FitPrintedPagesTall(Worksheet& ws, int pages_tall);

// The same for each of the named sheets the workbook has.
void FitPrintedPages(Workbook& wb, const std::vector<std::string>& sheets);

}  // namespace velantis
