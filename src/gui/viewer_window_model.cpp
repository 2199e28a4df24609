/*
 * Puts two kinds of viewer form behind one interface, so that a window can drive either without
 * knowing which it has. Each adapter owns its form, reads the form's fields afresh at each call
 * and hands events to free functions that work on it. The two factory functions at the end return
 * the adapters as the common base type. Close and the clean-up at destruction are separate steps:
 * the first is called from outside, the second comes with the adapter's end.
 */
#include "gui/viewer_window_model.h"

#include "computation/engine_library.h"
#include "correlation/corr_viewer_form.h"
#include "graphs/viewer_form.h"

namespace velantis::gui {
namespace {

// The item methods do not check their index: it must lie between 0 and ItemCount() - 1.
class TimeSeriesAdapter : public ViewerWindowModel {
 public:
  explicit TimeSeriesAdapter(std::unique_ptr<TimeSeriesViewerForm> form) : form_(std::move(form)) {}
  // The body of a destructor runs before the members are destroyed, so the form is still whole
  // here.
  ~TimeSeriesAdapter() override { TimeSeriesViewerTerminate(*form_); }

  std::string Caption() const override { return form_->viewer.caption; }
  std::string HelpText() const override { return form_->viewer.help_text; }
  bool Loaded() const override { return form_->Loaded; }
  int ItemCount() const override { return int(form_->viewer.items.size()); }
  std::string ItemText(int i) const override { return form_->viewer.items[std::size_t(i)].text; }
  bool ItemChecked(int i) const override { return form_->viewer.items[std::size_t(i)].checked; }
  std::optional<std::int32_t> ItemColour(int i) const override {
    const TimeSeriesItem& item = form_->viewer.items[std::size_t(i)];
    // The item's own colour comes first, then the entry of PlotColours at its position. With 10
    // entries, item 3 without a colour of its own gets entry 3, and item 12 gets none.
    if (item.colour) return item.colour;
    if (i < int(form_->viewer.PlotColours.size())) return form_->viewer.PlotColours[std::size_t(i)];
    return std::nullopt;
  }
  void ClickItem(int i, Ui& ui) override { ClickTimeSeriesViewerItem(*form_, ui, i); }
  ViewModeButton ViewMode() const override { return form_->ViewMode; }
  void ChooseViewMode(ViewModeButton b) override { ChooseTimeSeriesViewerViewMode(*form_, b); }
  // The result tells the window whether it has to draw the graph again.
  bool Drag(double x0, double y0, double x1, double y1) override {
    return TimeSeriesViewerDrag(*form_, x0, y0, x1, y1);
  }
  void Replot() override { TimeSeriesViewerReplotClick(*form_); }
  void Close() override { TimeSeriesViewerCloseClick(*form_); }
  GraphImage Render(int width, int height) const override {
    return RenderTimeSeriesViewerImage(*form_, width, height);
  }

 private:
  std::unique_ptr<TimeSeriesViewerForm> form_;
};

class CorrAdapter : public ViewerWindowModel {
 public:
  CorrAdapter(std::unique_ptr<CorrViewerForm> form, std::shared_ptr<EngineLibrary> engine)
      : engine_(std::move(engine)), form_(std::move(form)) {}
  // Form and engine both still exist here. Afterwards form_ is destroyed before engine_, in the
  // reverse order of their declaration.
  ~CorrAdapter() override { CorrViewerTerminate(*form_); }

  std::string Caption() const override { return form_->caption; }
  std::string HelpText() const override { return form_->help_text; }
  bool Loaded() const override { return form_->Loaded; }
  int ItemCount() const override { return int(form_->items.size()); }
  std::string ItemText(int i) const override { return form_->items[std::size_t(i)].text; }
  bool ItemChecked(int i) const override { return form_->items[std::size_t(i)].checked; }
  // The colour goes by position alone: item 2 takes entry 2 of the table.
  std::optional<std::int32_t> ItemColour(int i) const override { return form_->ColourTable[std::size_t(i)]; }
  void ClickItem(int i, Ui& ui) override { ClickCorrViewerItem(*form_, ui, i); }
  ViewModeButton ViewMode() const override { return form_->ViewMode; }
  void ChooseViewMode(ViewModeButton b) override { ChooseCorrViewerViewMode(*form_, b); }
  bool Drag(double x0, double y0, double x1, double y1) override { return CorrViewerDrag(*form_, x0, y0, x1, y1); }
  void Replot() override { CorrViewerReplotClick(*form_); }
  void Close() override { CorrViewerCloseClick(*form_); }
  // These three overrides give the window its check box; the time-series adapter keeps the base
  // class's defaults.
  bool HasLinesAndPoints() const override { return true; }
  bool LinesAndPoints() const override { return form_->DrawLinesAndPoints; }
  void SetLinesAndPoints(bool checked) override { CorrViewerCheck1Click(*form_, checked); }
  GraphImage Render(int width, int height) const override { return RenderCorrViewerImage(*form_, width, height); }

 private:
  std::shared_ptr<EngineLibrary> engine_;  // declared first: outlives the form that points into it
  std::unique_ptr<CorrViewerForm> form_;
};

}  // namespace

// The adapter takes over the form, which must not be null: its methods and its destructor
// dereference it.
std::unique_ptr<ViewerWindowModel> TimeSeriesViewerModel(std::unique_ptr<TimeSeriesViewerForm> form) {
  return std::make_unique<TimeSeriesAdapter>(std::move(form));
}

// The form must not be null here either. The adapter's share in the engine keeps the engine alive
// until the form is gone.
std::unique_ptr<ViewerWindowModel> CorrViewerModel(std::unique_ptr<CorrViewerForm> form,
                                                   std::shared_ptr<EngineLibrary> engine) {
  return std::make_unique<CorrAdapter>(std::move(form), std::move(engine));
}

}  // namespace velantis::gui
