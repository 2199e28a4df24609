#pragma once

// Shapes of a worksheet: pictures (PNG files placed at their own size) and form drop-downs.

#include <string>
#include <vector>

namespace velantis {

enum class ShapeKind { Picture, DropDown };

// A form drop-down: its list comes from a range or from items added one by one; the chosen
// position (1-based, 0 for none) goes to the linked cell; the macro runs on change.
struct DropDownControl {
  std::string list_fill_range;   // "$A$1:$A$10" or "Sheet!$A$1:$A$10"; empty with `items`
  std::vector<std::string> items;
  std::string linked_cell;       // "$B$2" or "Sheet!$B$2"; empty when none
  int drop_down_lines = 8;
  int value = 0;                 // ListIndex, 1-based; 0 = nothing chosen
  std::string on_action;         // macro name
  // The cell of the control's sheet that shows its list and chosen entry ("AZ20"); empty: the cell
  // under the control, or the linked cell when that one is filled.
  std::string shown_cell;
  friend bool operator==(const DropDownControl&, const DropDownControl&) = default;
};

class Shape {
 public:
  ShapeKind kind = ShapeKind::Picture;
  std::string name;
  double left = 0;  // points
  double top = 0;
  double width = 0;
  double height = 0;
  bool visible = true;

  // Picture: the file it came from and its bytes, kept so that the workbook holds the picture
  // even when the file is deleted afterwards.
  std::string file_name;
  std::string image_data;
  int pixel_width = 0;
  int pixel_height = 0;

  DropDownControl drop_down;

  friend bool operator==(const Shape&, const Shape&) = default;
};

// Width and height of a PNG image from its header; false when the bytes are no PNG.
bool PngSize(const std::string& bytes, int& width, int& height);

}  // namespace velantis
