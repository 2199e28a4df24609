#pragma once

// What worksheets and chart sheets have in common: name, position in the workbook, visibility.

#include <memory>
#include <string>

namespace velantis {

class Workbook;

enum class SheetKind { Worksheet, Chart };
enum class SheetVisibility { Visible, Hidden, VeryHidden };

class Sheet {
 public:
  virtual ~Sheet() = default;
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  SheetKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  Workbook& workbook() const { return *workbook_; }

  // Renames through the workbook (checks the name and that no other sheet has it).
  void SetName(const std::string& name);
  // 1-based position among all sheets of the workbook.
  int Index() const;

  SheetVisibility visibility = SheetVisibility::Visible;
  bool IsVisible() const { return visibility == SheetVisibility::Visible; }
  long tab_colour = -1;  // RGB long; -1 for none
  // The part of the workbook file this sheet was read from or last saved as
  // ("xl/worksheets/sheet3.xml"); empty for a sheet made since. A save carries what the model
  // does not hold from that part to the sheet's new part (xlsx_carry_through).
  std::string file_part;

  // Makes this the active sheet of its workbook.
  void Activate();

  // What the sheet holds now is what its file part holds (after reading it, or saving it there).
  virtual void MarkAsRead() = 0;
  // True when anything the writer writes into the sheet's part changed since MarkAsRead (always,
  // before the first): a sheet not changed is saved as its file part was.
  virtual bool ChangedSinceRead() const = 0;

  // Lives exactly as long as the sheet. A view that may outlive the sheet (a window showing it
  // while a command deletes it or closes its workbook) keeps this and reads the sheet only while
  // it has not expired.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }

 protected:
  Sheet(Workbook& wb, SheetKind kind, std::string name)
      : workbook_(&wb), kind_(kind), name_(std::move(name)) {}

 private:
  friend class Workbook;
  Workbook* workbook_;
  SheetKind kind_;
  std::string name_;
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace velantis
