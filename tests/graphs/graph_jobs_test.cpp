// Pictures drawn side by side: each job draws with its own copy of the form, the jobs that talk
// to the user stay on the calling thread in their order, and a failure is reported as the first
// failing job's, after every job has ended.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "graphs/graph_jobs.h"
#include "host/model/application.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

struct JobsRun {
  testing::ScriptedUi ui;
  Application app{ui};
  RunState run;
  GraphForm form{app, run};
  std::mutex lock;
  std::map<std::string, std::string> seen_title;  // the title each job found on its x-y graph
  std::vector<std::string> on_caller;              // calling-thread jobs, in the order they ran
  std::atomic<int> ran{0};
  const std::thread::id caller = std::this_thread::get_id();

  // A job that records what it found, then scribbles over its graph as a real method does.
  GraphJob Job(const std::string& name, bool on_calling_thread = false, bool fails = false) {
    return {name,
            [this, name, on_calling_thread, fails](GraphForm& f) {
              {
                std::lock_guard<std::mutex> g(lock);
                seen_title[name] = f.Pesgo1.title;
                if (on_calling_thread && std::this_thread::get_id() == caller) on_caller.push_back(name);
              }
              f.Pesgo1.title = "drawn by " + name;
              f.CompassLabels[0] = name;
              ++ran;
              if (fails) throw std::runtime_error(name + " failed");
            },
            on_calling_thread};
  }
};

class GraphJobsThreads : public ::testing::TestWithParam<unsigned> {};

TEST_P(GraphJobsThreads, EveryJobStartsFromTheFormAsGivenAndTheFormStaysAsItWas) {
  JobsRun r;
  r.form.Pesgo1.title = "start";
  std::vector<GraphJob> jobs;
  for (int k = 0; k < 12; ++k) jobs.push_back(r.Job("job" + std::to_string(k), k % 5 == 0));
  DrawGraphJobs(r.form, jobs, GetParam());
  EXPECT_EQ(r.ran, 12);
  ASSERT_EQ(r.seen_title.size(), 12u);
  for (const auto& [name, title] : r.seen_title) EXPECT_EQ(title, "start") << name;
  EXPECT_EQ(r.form.Pesgo1.title, "start");
  EXPECT_EQ(r.form.CompassLabels[0], "");
  EXPECT_EQ(r.on_caller, (std::vector<std::string>{"job0", "job5", "job10"}));
}

INSTANTIATE_TEST_SUITE_P(OneOrMany, GraphJobsThreads, ::testing::Values(1u, 2u, 8u));

struct FailureCase {
  unsigned threads;
  int jobs_run;  // one thread stops at the first failure; several let every job end
};

class GraphJobsFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GraphJobsFailure, TheFirstFailingJobInTheGivenOrderIsReported) {
  JobsRun r;
  std::vector<GraphJob> jobs{r.Job("a"), r.Job("b", false, true), r.Job("c", true), r.Job("d", false, true),
                             r.Job("e")};
  try {
    DrawGraphJobs(r.form, jobs, GetParam().threads);
    FAIL() << "no failure reported";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "b failed");
  }
  EXPECT_EQ(r.ran, GetParam().jobs_run);
}

INSTANTIATE_TEST_SUITE_P(OneOrMany, GraphJobsFailure, ::testing::Values(FailureCase{1, 2}, FailureCase{4, 5}));

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// A job that writes one picture twice through the form's x-y graph (the second over the first)
// and another of its own; drawn on the pool the files are those drawn one after the other.
void WriteTwoPictures(GraphForm& f, const std::string& stem) {
  XyGraph& g = f.Pesgo1;
  g.Reset();
  g.SetPoints(50);
  for (int p = 0; p < 50; ++p) g.SetPoint(0, p, p * 0.5f, float((p * 37) % 11));
  g.plotting_style = kPlotPoints;
  g.title = "first " + stem;
  g.export_width = 300;
  g.export_height = 200;
  g.export_file = stem + ".png";
  g.Command(kCommandWritePicture);
  g.title = "second " + stem;
  g.SetPoint(0, 3, 20.0f, 10.0f);
  g.Command(kCommandWritePicture);
  g.title = "other " + stem;
  g.export_file = stem + "_other.png";
  g.Command(kCommandWritePicture);
}

TEST(GraphJobsPictures, PicturesDrawnOnThePoolAreTheFilesDrawnOneAfterTheOther) {
  std::map<unsigned, std::map<std::string, std::string>> files;  // threads -> file -> bytes
  for (unsigned threads : {1u, 4u}) {
    testing::TempFolder dir;
    JobsRun r;
    r.run.TempDir = dir.path().string() + "/";
    GraphForm form(r.app, r.run);
    std::vector<GraphJob> jobs;
    for (const char* stem : {"a", "b", "c"}) jobs.push_back({stem, [stem](GraphForm& f) { WriteTwoPictures(f, stem); }});
    DrawGraphJobs(form, jobs, threads);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      files[threads][entry.path().filename().string()] = testing::TempFolder::ReadFile(entry.path());
    }
  }
  EXPECT_EQ(files[1].size(), 6u);
  EXPECT_EQ(files[1], files[4]);  // no file left over, every picture the same
  EXPECT_NE(files[1]["a.png"], files[1]["a_other.png"]);
}

TEST(GraphJobsPictures, APictureThatCannotBeWrittenIsReportedWithItsName) {
  JobsRun r;
  r.run.TempDir = "/no/such/folder/";
  GraphForm form(r.app, r.run);
  try {
    DrawGraphJobs(form, {{"a", [](GraphForm& f) { WriteTwoPictures(f, "a"); }}}, 4);
    FAIL() << "no failure reported";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/folder/a.png"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velantis
