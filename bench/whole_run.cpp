// The whole Run on real data: the M5 mast year (../shared/data/m5-2013.txt beside the checkout)
// and a ten-year file made from it (the year repeated with its dates shifted by one year each
// time, written into a temporary folder). For each file:
//   - the command a user types, `velantis run BOOK --batch`, as a separate process: wall time
//     and peak memory of that process (median of the repeats);
//   - the same Run inside a child of this program, with the wall time and the processor time
//     (all threads) of each phase: reading the inputs, engine, sheet builders, pictures,
//     placing, finishing, save; and its peak memory.
// On a busy machine the wall times of the pictures depend on the processors left free; the
// processor times do not. VELANTIS_DRAWING_THREADS=1 draws the pictures one after the other.
//   - where Debian's Python with pandas and scipy is installed, a plain pass of the first
//     statistics over the same file (bench/pandas_pass.py) as a yardstick, and the ratio of the
//     Run to it; both again on two processors (`taskset -c 0,1`).
// Targets: the ten years within 1.0x the pandas pass and under 400 MB; the year within 0.5x the
// pandas pass on 8 processors and within 1.0x on 2.
//
// Usage: bench_whole_run [--repeats N] [--year-only] [--data FILE] [--keep DIR]
// (--keep writes the workbooks and working folders there and leaves them, to compare results.)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/process/command_heap.h"
#include "host/ui/console_ui.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "host/text/vb_date.h"
#include "run/run_analysis.h"
#include "results/run_state.h"
#include "workbook/new_workbook.h"
#include "workbook/template_restore.h"

namespace fs = std::filesystem;
using namespace velantis;
using Clock = std::chrono::steady_clock;

namespace {

struct Case {
  std::string name;
  fs::path data;
  int first_year;
  int last_year;
};

// ../shared/data beside the checkout (or beside a folder holding it, for a worktree kept one level
// further down); `--data FILE` names another file.
fs::path SourceData() {
  const fs::path tail = fs::path("shared") / "data" / "m5-2013.txt";
  for (fs::path dir = fs::path(VELANTIS_BENCH_SOURCE_DIR).parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / tail)) return dir / tail;
    if (dir == dir.parent_path()) break;
  }
  return fs::path(VELANTIS_BENCH_SOURCE_DIR) / ".." / tail;
}

// The year file repeated `years` times, each copy with the year of its dates raised by one.
void WriteShiftedYears(const fs::path& from, const fs::path& to, int years) {
  std::ifstream in(from, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 2) throw std::runtime_error("too few lines in " + from.string());
  std::ofstream out(to, std::ios::binary);
  out << lines[0] << '\n';
  for (int y = 0; y < years; ++y) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::string line = lines[i];
      // dd/mm/yyyy at the start of the line
      if (line.size() > 10 && line[2] == '/' && line[5] == '/') {
        const int year = std::stoi(line.substr(6, 4)) + y;
        line.replace(6, 4, std::to_string(year));
      }
      out << line << '\n';
    }
  }
}

// The Input sheet filled as a user fills it for the M5 mast (see the real-data end-to-end test).
void FillInput(Workbook& wb, const Case& c) {
  Worksheet& input = wb.GetWorksheet("Input");
  input.SetValue(3, 1, fs::canonical(c.data).string());
  input.SetValue(3, 2, "7;6;5;4;3");
  input.SetValue(3, 3, "15;14;13");
  input.SetValue(3, 4, "12;11;10;9;8");
  input.SetValue(3, 5, "16");
  input.SetValue(3, 8, "17");
  input.SetValue(3, 9, "18");
  input.SetValue(3, 16, "2");
  input.SetValue(3, 17, "1");
  input.SetValue(3, 18, "1");
  input.SetValue(3, 21, "NWTC M5 met mast");
  input.SetValue(4, 21, std::to_string(c.first_year));
  input.SetValue(6, 21, DateSerial(c.first_year, 1, 1));
  input.SetValue(7, 21, DateSerial(c.last_year, 12, 31) + TimeSerial(23, 50, 0));
  input.SetValue(9, 21, 10);
  input.SetValue(14, 21, "10;38;55;87;122");
  input.SetValue(15, 21, 1855);
}

void MakeWorkbook(const fs::path& book, const Case& c) {
  ConsoleUi ui(ConsoleUiOptions{true, false, true});
  NewWorkbookOptions options;
  options.path = book.string();
  if (!CommandNew(ui, options)) throw std::runtime_error("could not write " + book.string());
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(book.string());
  FillInput(wb, c);
  wb.Save();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct ProcessResult {
  int status = -1;
  double seconds = 0;
  long peak_kib = 0;
};

// Runs argv with the environment changes, waits, and returns its status, wall time and peak memory.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const fs::path& log) {
  std::fflush(stdout);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (!log.empty()) {
      if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
      if (!std::freopen((log.string() + ".out").c_str(), "w", stdout)) _exit(126);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  ProcessResult r;
  rusage usage{};
  wait4(pid, &r.status, 0, &usage);
  r.seconds = Seconds(Clock::now() - start);
  r.peak_kib = usage.ru_maxrss;
  return r;
}

// The Run inside this process (called in a child): phase times to standard output.
int TimedRunInProcess(const fs::path& book, const fs::path& work) {
  PrepareCommandHeap();  // as the command line does
  ConsoleUi ui(ConsoleUiOptions{true, false, true});
  SettingsStore settings(SettingsStore::DefaultFile());
  Application app(ui);
  const auto t0 = Clock::now();
  Workbook& wb = OpenProductWorkbook(app, book.string());
  struct Mark {
    std::string phase;
    Clock::time_point wall;
    double cpu;  // user and system seconds of all threads so far
  };
  auto cpu_now = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  };
  const double cpu0 = cpu_now();
  std::vector<Mark> marks{{"open", t0, cpu0}, {"inputs", Clock::now(), cpu_now()}};
  RunState state;
  state.PhaseStarted = [&](const char* phase) { marks.push_back({phase, Clock::now(), cpu_now()}); };
  const RunOutcome outcome = RunWithEnglishResults(app, settings, state, RunFolders{work, Folders::LibraryFolder()});
  if (!outcome.completed) {
    std::cerr << "bench_whole_run: the run did not complete\n";
    return 1;
  }
  marks.push_back({"save", Clock::now(), cpu_now()});
  wb.Save();
  marks.push_back({"end", Clock::now(), cpu_now()});
  std::printf("    %-10s %7s   %s\n", "phase", "wall", "cpu (all threads)");
  for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
    if (marks[i].phase == "done") continue;  // nothing between the end of the run and the save
    std::printf("    %-10s %7.3f s %7.3f s\n", marks[i].phase.c_str(), Seconds(marks[i + 1].wall - marks[i].wall),
                marks[i + 1].cpu - marks[i].cpu);
  }
  std::printf("    %-10s %7.3f s %7.3f s\n", "total", Seconds(marks.back().wall - t0), marks.back().cpu - cpu0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("    %-10s %7.1f MB\n", "peak", usage.ru_maxrss / 1024.0);
  std::printf("    %-10s %7.1f MB\n", "file", fs::file_size(book) / 1e6);
  std::fflush(stdout);
  return 0;
}

// Debian's Python (or the one on the path) when it has pandas and scipy; empty when none has.
std::string PandasPython(const fs::path& dir) {
  for (const std::string& python : std::vector<std::string>{"/usr/bin/python3", "/usr/local/bin/python3"}) {
    if (!fs::exists(python)) continue;
    const ProcessResult r = RunProcess({python, "-c", "import pandas, scipy"}, {}, dir / "pandas-check.log");
    if (WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) return python;
  }
  return {};
}

const char* kTaskset = "/usr/bin/taskset";

// `argv` on processors 0 and 1 only.
std::vector<std::string> OnTwoProcessors(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {kTaskset, "-c", "0,1"});
  return argv;
}

struct Timing {
  bool ok = false;
  double median = 0;
  double peak_mb = 0;
  std::vector<double> walls;
};

void PrintTiming(const char* what, const Timing& t) {
  std::printf("  %-34s median %6.3f s (", what, t.median);
  for (double w : t.walls) std::printf("%.2f ", w);
  std::printf("), peak %.0f MB\n", t.peak_mb);
}

// The median wall time and peak memory of `repeats` runs of one command; `prepare` runs before
// each of them. A failed run ends the timing (ok stays false) with `what` and its log named.
Timing TimeProcess(int repeats, const std::function<void()>& prepare, const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& env, const fs::path& log,
                   const char* what) {
  Timing t;
  std::vector<double> peaks;
  for (int i = 0; i < repeats; ++i) {
    if (prepare) prepare();
    const ProcessResult r = RunProcess(argv, env, log);
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) {
      std::printf("  %s failed (status %d); see %s\n", what, r.status, log.c_str());
      return t;
    }
    t.walls.push_back(r.seconds);
    peaks.push_back(r.peak_kib / 1024.0);
  }
  t.ok = true;
  t.median = Median(t.walls);
  t.peak_mb = Median(peaks);
  return t;
}

// The Run's command on a fresh copy of the workbook and an empty working folder each time.
Timing TimeRunCommand(const Case& c, const fs::path& dir, const fs::path& pristine, const fs::path& velantis,
                      int repeats, bool two_processors) {
  const fs::path book = dir / (c.name + "-cmd.xlsx");
  const fs::path work = dir / (c.name + "-cmd-work");
  const std::vector<std::string> argv{velantis.string(), "run", book.string(), "--batch"};
  return TimeProcess(
      repeats,
      [&] {
        fs::copy_file(pristine, book, fs::copy_options::overwrite_existing);
        fs::remove_all(work);
      },
      two_processors ? OnTwoProcessors(argv) : argv, {{"VELANTIS_WORK_DIR", work.string()}},
      dir / (c.name + "-cmd.log"), "velantis run --batch");
}

Timing TimePandasPass(const Case& c, const fs::path& dir, const std::string& python, int repeats,
                      bool two_processors) {
  const std::string script = (fs::path(VELANTIS_BENCH_SOURCE_DIR) / "bench" / "pandas_pass.py").string();
  const std::vector<std::string> argv{python, script, c.data.string()};
  return TimeProcess(repeats, {}, two_processors ? OnTwoProcessors(argv) : argv, {}, dir / (c.name + "-pandas.log"),
                     "the pandas pass");
}

void BenchCase(const Case& c, const fs::path& dir, const fs::path& velantis, int repeats, const std::string& python) {
  std::printf("%s (%s)\n", c.name.c_str(), c.data.filename().c_str());
  const fs::path pristine = dir / (c.name + "-new.xlsx");
  MakeWorkbook(pristine, c);

  const Timing run = TimeRunCommand(c, dir, pristine, velantis, repeats, false);
  if (!run.ok) return;
  PrintTiming("velantis run --batch:", run);
  std::printf("  file %.1f MB\n", fs::file_size(dir / (c.name + "-cmd.xlsx")) / 1e6);
  const bool taskset = fs::exists(kTaskset);
  Timing run2;
  if (taskset) {
    run2 = TimeRunCommand(c, dir, pristine, velantis, repeats, true);
    if (run2.ok) PrintTiming("velantis run --batch, 2 processors:", run2);
  } else {
    std::printf("  no %s: the two-processor figure is skipped\n", kTaskset);
  }
  if (python.empty()) {
    std::printf("  no Python with pandas and scipy (Debian: python3-pandas python3-scipy): the ratio is skipped\n");
  } else {
    const Timing pandas = TimePandasPass(c, dir, python, repeats, false);
    if (pandas.ok) {
      PrintTiming("pandas pass:", pandas);
      std::printf("  ratio to the pandas pass:           %.2f\n", run.median / pandas.median);
    }
    if (taskset && run2.ok) {
      const Timing pandas2 = TimePandasPass(c, dir, python, repeats, true);
      if (pandas2.ok) {
        PrintTiming("pandas pass, 2 processors:", pandas2);
        std::printf("  ratio to the pandas pass, 2 processors: %.2f\n", run2.median / pandas2.median);
      }
    }
  }

  std::printf("  phases (in-process run):\n");
  std::fflush(stdout);
  const fs::path book = dir / (c.name + "-phases.xlsx");
  const fs::path work = dir / (c.name + "-phases-work");
  fs::copy_file(pristine, book, fs::copy_options::overwrite_existing);
  fs::remove_all(work);
  const pid_t pid = fork();
  if (pid == 0) {
    std::fflush(stdout);
    _exit(TimedRunInProcess(book, work));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  the in-process run failed\n");
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = 3;
  bool year_only = false;
  fs::path keep;
  fs::path data = SourceData();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--repeats" && i + 1 < argc) {
      repeats = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--year-only") {
      year_only = true;
    } else if (a == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (a == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else {
      std::cerr << "usage: bench_whole_run [--repeats N] [--year-only] [--data FILE] [--keep DIR]\n";
      return 2;
    }
  }
  if (!fs::exists(data)) {
    std::printf("bench_whole_run: skipped, no measurement data at %s\n", data.c_str());
    return 0;
  }
  const fs::path velantis = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "velantis";
  if (!fs::exists(velantis)) {
    std::printf("bench_whole_run: build the velantis program first (%s)\n", velantis.c_str());
    return 1;
  }
  fs::path dir = keep;
  if (dir.empty()) {
    char pattern[] = "/tmp/velantis-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    dir = pattern;
  }
  fs::create_directories(dir);
  dir = fs::canonical(dir);
  // The settings of this program stay in the temporary folder.
  setenv("VELANTIS_CONFIG_DIR", (dir / "config").c_str(), 1);
  setenv("VELANTIS_WORK_DIR", (dir / "work").c_str(), 1);
  long load_cpus = sysconf(_SC_NPROCESSORS_ONLN);
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("bench_whole_run: %ld processors, load average %.1f %.1f %.1f\n", load_cpus, load[0], load[1], load[2]);

  std::vector<Case> cases{{"year", data, 2013, 2013}};
  if (!year_only) {
    const fs::path ten = dir / "m5-2013-2022.txt";
    WriteShiftedYears(data, ten, 10);
    cases.push_back({"ten-years", ten, 2013, 2022});
  }
  const std::string python = PandasPython(dir);
  for (const Case& c : cases) BenchCase(c, dir, velantis, repeats, python);
  getloadavg(load, 3);
  std::printf("load average at the end %.1f %.1f %.1f\n", load[0], load[1], load[2]);
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}
