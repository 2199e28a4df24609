/*
 * Keeps the open workbooks and the active one, and passes status texts on to the Ui. AddWorkbook
 * and OpenWorkbook both end in AdoptWorkbook, which takes ownership and makes the newcomer active.
 * While hold_closing_status is set, a closing text waits until ShowHeldClosingStatus shows it or
 * DropHeldClosingStatus discards it.
 */
#include "host/model/application.h"

#include <algorithm>

#include "host/files/file_stamp.h"
#include "host/model/host_error.h"
#include "host/text/text_tools.h"
#include "host/ui/ui.h"
#include "host/xlsx/xlsx_reader.h"

namespace velantis {

Application::Application(Ui& ui) : ui_(&ui) {}
Application::~Application() = default;

Workbook& Application::AddWorkbook() { return AdoptWorkbook(std::make_unique<Workbook>(this)); }

Workbook& Application::OpenWorkbook(const std::string& path, WorkbookUse use,
                                    const std::vector<std::string>& own_sheets) {
  // Taken before the file is read: a change while it is read counts as a change since.
  const FileStamp before = FileStamp::Of(path);
  std::unique_ptr<Workbook> wb = LoadWorkbookXlsx(path, this, use, own_sheets);
  wb->file_as_read = before;
  return AdoptWorkbook(std::move(wb));
}

Workbook& Application::AdoptWorkbook(std::unique_ptr<Workbook> wb) {
  workbooks_.push_back(std::move(wb));
  active_ = workbooks_.back().get();
  return *active_;
}

void Application::CloseWorkbook(Workbook& wb) {
  // Matched by address, so a workbook that is not in the list is left alone.
  auto it = std::find_if(workbooks_.begin(), workbooks_.end(), [&](const auto& p) { return p.get() == &wb; });
  if (it == workbooks_.end()) return;
  // Asked before the erase, which destroys wb.
  bool was_active = active_ == &wb;
  workbooks_.erase(it);
  // The workbook last in the list takes over, which need not be the one active before.
  if (was_active) active_ = workbooks_.empty() ? nullptr : workbooks_.back().get();
}

std::vector<Workbook*> Application::Workbooks() const {
  std::vector<Workbook*> out;
  for (const auto& w : workbooks_) out.push_back(w.get());
  return out;
}

Workbook* Application::FindWorkbook(const std::string& name) const {
  for (const auto& w : workbooks_)
    if (SameNameIgnoringCase(w->Name(), name)) return w.get();
  return nullptr;
}

void Application::ActivateWorkbook(Workbook& wb) { active_ = &wb; }

Sheet* Application::ActiveSheet() const { return active_ ? active_->ActiveSheet() : nullptr; }

Worksheet* Application::ActiveWorksheet() const { return active_ ? active_->ActiveWorksheet() : nullptr; }

void Application::SetStatusBar(const std::string& text) {
  status_text_ = text;
  ui_->ShowStatus(text);
}

void Application::ResetStatusBar() { status_text_.reset(); }

void Application::SetClosingStatus(const std::string& text) {
  if (!hold_closing_status) {
    SetStatusBar(text);
    return;
  }
  // StatusBar() returns the text from now on, though the Ui has not been given it yet.
  status_text_ = text;
  held_closing_status_ = text;
}

void Application::ShowHeldClosingStatus() {
  if (!held_closing_status_) return;
  // Copied first, because the reset destroys the held string.
  const std::string text = *held_closing_status_;
  held_closing_status_.reset();
  ui_->ShowStatus(text);
}

void Application::DropHeldClosingStatus() {
  if (!held_closing_status_) return;
  // A status text set after the closing text was held is another text, and it stays.
  if (status_text_ == held_closing_status_) status_text_.reset();
  held_closing_status_.reset();
}

}  // namespace velantis
