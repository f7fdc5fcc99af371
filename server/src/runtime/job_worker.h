#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vellumdesk {

// A thread of its own that runs queued jobs one after another. `run_one` runs the next
// waiting job and returns false when there was none; the worker then sleeps until woken (a job
// was queued) or until `poll` has passed. Destroying the worker raises `stopping()` for the
// job in progress and waits for it.
class JobWorker {
 public:
  JobWorker(std::function<bool(const std::atomic<bool>& stopping)> run_one,
            std::chrono::milliseconds poll);
  ~JobWorker();
  JobWorker(const JobWorker&) = delete;
  JobWorker& operator=(const JobWorker&) = delete;

  void wake();

 private:
  void loop();

  std::function<bool(const std::atomic<bool>&)> run_one_;
  std::chrono::milliseconds poll_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace vellumdesk
