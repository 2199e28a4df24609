// A Run in a process whose locale was set from a user's environment (as a toolkit, a plug-in or
// an embedding host does with setlocale(LC_ALL, "")) saves the same workbook as a Run in the "C"
// locale: the same cells, charts and pictures. The sample workbook and the real M5 year (beside
// the project in ../shared/data; skipped where absent) are run in this process under a German and
// a Greek locale, both with a decimal comma.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "e2e/e2e_m5_inputs.h"
#include "support/workbook_compare.h"
#include "host/ui/console_ui.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/files/settings_store.h"
#include "results/run_state.h"
#include "run/run_analysis.h"
#include "support/temp_folder.h"
#include "support/test_locales.h"
#include "workbook/new_workbook.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ProcessLocale;
using testing::UsableLocale;

struct RunResult {
  fs::path saved;
  std::string messages;  // what the batch dialogs showed
  int library_result = -1;
};

// Runs `source` (copied to `saved`) in this process, the process locale set to `locale` ("C" for
// none) for the Run and the save, with every dialog taking its default answer.
RunResult RunInProcess(const fs::path& source, const fs::path& folder, const std::string& locale) {
  RunResult result;
  result.saved = folder / ("run-" + locale + ".xlsx");
  fs::copy_file(source, result.saved, fs::copy_options::overwrite_existing);
  std::istringstream no_input;
  std::ostringstream shown;
  ConsoleUi ui(ConsoleUiOptions{true, false, true}, no_input, shown, false);
  Application app(ui);
  app.OpenWorkbook(result.saved.string());
  // One settings file per Run: every Run starts from the same settings.
  const fs::path settings_file = folder / ("settings-" + locale + ".json");
  fs::remove(settings_file);
  SettingsStore settings(settings_file);
  settings.Write("BatchMode", int32_t{1});
  RunState state;
  const RunFolders folders{folder / "work", fs::path(VELANTIS_ENGINE_LIBRARY).parent_path()};
  const fs::path saved_folder = fs::current_path();
  {
    const ProcessLocale process_locale(locale);
    EXPECT_TRUE(process_locale.active()) << locale;
    RunWithEnglishResults(app, settings, state, folders);
    app.ActiveWorkbook()->Save();
  }
  fs::current_path(saved_folder);
  result.messages = shown.str();
  result.library_result = state.LibraryResult;
  return result;
}

class ProcessLocaleRun : public ::testing::TestWithParam<std::string> {
 protected:
  // The input workbooks, made once, and their Runs in the "C" locale.
  struct Book {
    fs::path input;
    RunResult classic;
  };
  static testing::TempFolder* folder_;
  static std::map<std::string, Book>* books_;

  static void SetUpTestSuite() {
    folder_ = new testing::TempFolder();
    books_ = new std::map<std::string, Book>();
  }
  static void TearDownTestSuite() {
    delete books_;
    delete folder_;
    books_ = nullptr;
    folder_ = nullptr;
  }

  // The sample workbook ("sample") or the M5 workbook ("m5"), with its "C" Run; nothing when the
  // real data are absent.
  static const Book* BookFor(const std::string& name) {
    if (auto it = books_->find(name); it != books_->end()) return &it->second;
    const fs::path folder = *folder_ / name;
    fs::create_directories(folder);
    Book book;
    book.input = folder / "input.xlsx";
    testing::TempFolder scratch;
    ConsoleUi ui(ConsoleUiOptions{true, false, true});
    if (!CommandNew(ui, NewWorkbookOptions{book.input.string(), name == "sample"})) return nullptr;
    if (name == "m5") {
      if (!fs::exists(M5DataFile())) return nullptr;
      FillInputForM5(book.input, M5DataFile());
    }
    book.classic = RunInProcess(book.input, folder, "C");
    return &books_->emplace(name, book).first->second;
  }

  void Check(const std::string& name) {
    const std::optional<std::string> locale = UsableLocale(GetParam());
    if (!locale) GTEST_SKIP() << "no " << GetParam() << " locale and localedef could not make one";
    const Book* book = BookFor(name);
    if (book == nullptr) GTEST_SKIP() << "no real measurement data at " << M5DataFile();
    ASSERT_EQ(book->classic.library_result, 0) << book->classic.messages;
    ASSERT_GT(testing::CellCount(book->classic.saved), 1000u);
    const RunResult run = RunInProcess(book->input, book->input.parent_path(), *locale);
    EXPECT_EQ(run.library_result, 0) << run.messages;
    EXPECT_EQ(run.messages, book->classic.messages);
    const std::vector<std::string> differences = testing::WorkbookDifferences(book->classic.saved, run.saved);
    std::string listed;
    for (const std::string& line : differences) listed += "  " + line + "\n";
    EXPECT_TRUE(differences.empty()) << "the Run under " << *locale << " saved another workbook than in C:\n"
                                     << listed;
  }
};

testing::TempFolder* ProcessLocaleRun::folder_ = nullptr;
std::map<std::string, ProcessLocaleRun::Book>* ProcessLocaleRun::books_ = nullptr;

TEST_P(ProcessLocaleRun, SampleWorkbookSavesTheSameCells) { Check("sample"); }
TEST_P(ProcessLocaleRun, M5YearSavesTheSameCells) { Check("m5"); }

INSTANTIATE_TEST_SUITE_P(CommaLocales, ProcessLocaleRun, ::testing::Values("de_DE.UTF-8", "el_GR.UTF-8"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, 2) == "de" ? std::string("German") : std::string("Greek");
                         });

}  // namespace
}  // namespace velantis::e2e
