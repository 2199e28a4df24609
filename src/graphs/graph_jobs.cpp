#include "graphs/graph_jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace velantis {

namespace {

void DrawOne(const GraphForm& form, const GraphJob& job, std::exception_ptr& failure, PictureSink* sink) {
  try {
    GraphForm own = form;
    own.Pesgo1.picture_sink = sink;
    own.Pepso1.picture_sink = sink;
    job.draw(own);
  } catch (...) {
    failure = std::current_exception();
  }
}

// The jobs and the pictures they hand over, shared by the threads of one DrawGraphJobs call.
// A thread takes the next job while there are any, then draws the pictures waiting, until every
// job has ended and no picture waits.
class Drawing : public PictureSink {
 public:
  Drawing(const GraphForm& form, const std::vector<GraphJob>& jobs) : form_(form), jobs_(jobs), failures_(jobs.size()) {
    for (std::size_t i = 0; i < jobs.size(); ++i) (jobs[i].on_calling_thread ? own_ : pooled_).push_back(i);
    jobs_left_ = jobs.size();
  }

  std::size_t pooled_jobs() const { return pooled_.size(); }

  void Add(const std::filesystem::path& file, std::function<void(const std::filesystem::path&)> draw) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t number = ++last_number_;
    latest_[file] = number;
    pictures_.push_back({file, number, std::move(draw)});
    wake_.notify_one();
  }

  // The calling thread: its own jobs in their order, then the shared work.
  void RunOwnJobsThenHelp() {
    for (std::size_t i : own_) RunJob(i);
    Help();
  }

  void Help() {
    for (std::size_t k = next_job_++; k < pooled_.size(); k = next_job_++) RunJob(pooled_[k]);
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return !pictures_.empty() || jobs_left_ == 0; });
      if (pictures_.empty()) return;
      Picture p = std::move(pictures_.front());
      pictures_.pop_front();
      lock.unlock();
      DrawPicture(p);
    }
  }

  // The failure of the first failing job in the given order, else of the first picture given.
  void RethrowFirstFailure() const {
    for (const std::exception_ptr& f : failures_) {
      if (f) std::rethrow_exception(f);
    }
    if (picture_failure_) std::rethrow_exception(picture_failure_);
  }

 private:
  struct Picture {
    std::filesystem::path file;
    std::uint64_t number;
    std::function<void(const std::filesystem::path&)> draw;
  };

  void RunJob(std::size_t i) {
    DrawOne(form_, jobs_[i], failures_[i], this);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--jobs_left_ == 0) wake_.notify_all();
  }

  // Drawn under a name of its own, then renamed over the file unless a later picture of the
  // same file was given meanwhile.
  void DrawPicture(const Picture& p) {
    std::filesystem::path own_name = p.file;
    own_name += "." + std::to_string(p.number) + ".drawing";
    std::error_code ec;
    try {
      p.draw(own_name);
    } catch (const std::exception& e) {
      std::filesystem::remove(own_name, ec);
      Fail(p.number, std::make_exception_ptr(std::runtime_error("graph picture " + p.file.string() +
                                                                " could not be drawn: " + e.what())));
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (latest_[p.file] != p.number) {
      std::filesystem::remove(own_name, ec);
      return;
    }
    std::filesystem::rename(own_name, p.file, ec);
    if (ec) {
      std::filesystem::remove(own_name, ec);
      FailLocked(p.number, std::make_exception_ptr(std::runtime_error(
                               "graph picture " + p.file.string() + " could not replace the older file")));
    }
  }

  void Fail(std::uint64_t number, std::exception_ptr failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    FailLocked(number, std::move(failure));
  }
  void FailLocked(std::uint64_t number, std::exception_ptr failure) {
    if (!picture_failure_ || number < picture_failure_number_) {
      picture_failure_ = std::move(failure);
      picture_failure_number_ = number;
    }
  }

  const GraphForm& form_;
  const std::vector<GraphJob>& jobs_;
  std::vector<std::exception_ptr> failures_;
  std::vector<std::size_t> own_, pooled_;
  std::atomic<std::size_t> next_job_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::size_t jobs_left_ = 0;
  std::deque<Picture> pictures_;
  std::map<std::filesystem::path, std::uint64_t> latest_;
  std::uint64_t last_number_ = 0;
  std::exception_ptr picture_failure_;
  std::uint64_t picture_failure_number_ = 0;
};

}  // namespace

void DrawGraphJobs(const GraphForm& form, const std::vector<GraphJob>& jobs, unsigned threads) {
  if (threads <= 1) {
    for (const GraphJob& job : jobs) {
      std::exception_ptr failure;
      DrawOne(form, job, failure, nullptr);
      if (failure) std::rethrow_exception(failure);
    }
    return;
  }
  Drawing drawing(form, jobs);
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      pool.emplace_back([&] { drawing.Help(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones there (and this one) draw everything
    }
  }
  drawing.RunOwnJobsThenHelp();
  for (std::thread& t : pool) t.join();
  drawing.RethrowFirstFailure();
}

unsigned DefaultDrawingThreads() {
  if (const char* text = std::getenv("VELANTIS_DRAWING_THREADS")) {
    const int n = std::atoi(text);
    if (n >= 1) return unsigned(std::min(n, 64));
  }
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

}  // namespace velantis
