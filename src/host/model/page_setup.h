#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velantis {

// The most row breaks a sheet holds (as many as the file format's writers take).
inline constexpr std::size_t kMostRowBreaks = 1023;

enum class PageOrientation { Portrait, Landscape };

struct PageSetup {
  std::string left_header, center_header, right_header;
  std::string left_footer, center_footer, right_footer;  // with the host's &-codes ("&D", "&P")
  PageOrientation orientation = PageOrientation::Portrait;
  int zoom = 100;                          // percent; ignored when fitting to pages
  std::optional<int> fit_to_pages_wide;    // set: fit to pages (0 = automatic in that direction)
  std::optional<int> fit_to_pages_tall;
  bool center_horizontally = false;
  bool center_vertically = false;
  int paper_size = 9;                      // 9 = A4
  double left_margin = 0.7, right_margin = 0.7;  // inches
  double top_margin = 0.75, bottom_margin = 0.75;
  std::string print_area;                  // "$A$1:$H$40"; empty: whole sheet
  // The print area the program gave the sheet last (kept in the file as a name of the sheet, so
  // that it moves with inserted rows): a print area other than this one is the user's.
  std::string fitted_print_area;
  // The tables the sheet's builders wrote, each from its heading (or the heading of the section it
  // opens) to its last row or footnote, written as a print area is ("$A$168:$Q$199,$A$200:$Q$229").
  // Its pages end between them, not within one that fits a page, though no empty row parts them
  // (PrintedPageBreaks). Kept in the file as a name of the sheet, so that a later save knows them.
  std::string tables;
  // The rows (1-based, ascending) that begin a page as the file gave them. They print only on a
  // sheet whose print area the user set (PrintAreaIsTheUsers): the program finds its own breaks
  // again at each save (PrintedPageBreaks).
  std::vector<int> row_breaks;
  friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

}  // namespace velantis
