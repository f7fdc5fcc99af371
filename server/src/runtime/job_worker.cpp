/*
 * Runs queued jobs on one thread: the loop calls the job function until it reports no work, then
 * sleeps on a condition variable that wake() and the destructor signal.
 */
#include "runtime/job_worker.h"

#include <exception>
#include <iostream>

namespace vellumdesk {

JobWorker::JobWorker(std::function<bool(const std::atomic<bool>&)> run_one,
                     std::chrono::milliseconds poll)
    : run_one_(std::move(run_one)), poll_(poll), thread_([this] { loop(); }) {}

JobWorker::~JobWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void JobWorker::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void JobWorker::loop() {
  while (!stopping_) {
    bool ran = false;
    try {
      ran = run_one_(stopping_);
    } catch (const std::exception& error) {
      std::cerr << "background job failed: " << error.what() << "\n";
    }
    if (ran) continue;
    std::unique_lock lock(mutex_);
    // The flag remembers a wake() that came while a job was running, so the wait then ends at
    // once.
    wake_.wait_for(lock, poll_, [this] { return woken_ || stopping_.load(); });
    woken_ = false;
  }
}

}  // namespace vellumdesk
