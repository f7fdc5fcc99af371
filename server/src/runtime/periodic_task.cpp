/*
 * Runs a task on its own thread, waiting one interval before the first run and after each run,
 * until the destructor sets the flag and joins.
 */
#include "runtime/periodic_task.h"

#include <cstdio>
#include <exception>

namespace vellumdesk {

PeriodicTask::PeriodicTask(std::chrono::milliseconds interval, std::function<void()> task)
    : interval_(interval), task_(std::move(task)), thread_([this] { run(); }) {}

PeriodicTask::~PeriodicTask() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PeriodicTask::run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
    // The task runs unlocked, so the destructor can set the flag meanwhile.
    lock.unlock();
    try {
      task_();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "background task failed: %s\n", error.what());
    }
    lock.lock();
  }
}

}  // namespace vellumdesk
