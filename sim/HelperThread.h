#pragma once
// A second thread that the simulation hands one half of a large piece of
// work while the calling thread does the other half. The thread starts with
// the object and waits between tasks; without it (it could not be started)
// both halves run on the caller, one after the other.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class HelperThread {
 public:
  HelperThread();
  ~HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  bool Running() const { return Thread.joinable(); }

  // Runs helperTask() on the helper thread and ownTask() on the caller;
  // returns when both have finished. The two must not touch the same data.
  template <typename HelperTask, typename OwnTask>
  void RunAlongside(HelperTask& helperTask, OwnTask& ownTask) {
    if (!Running()) {
      helperTask();
      ownTask();
      return;
    }
    Post([](void* task) { (*static_cast<HelperTask*>(task))(); }, &helperTask);
    ownTask();
    WaitForHelper();
  }

 private:
  void Post(void (*function)(void*), void* argument);
  void WaitForHelper();
  void Loop();

  std::mutex Mutex;
  std::condition_variable Wake;
  void (*Function)(void*) = nullptr;
  void* Argument = nullptr;
  uint64_t Posted = 0, Finished = 0;
  bool Quit = false;
  std::thread Thread;
};
