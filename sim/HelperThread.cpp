#include "sim/HelperThread.h"

#include <system_error>

HelperThread::HelperThread() {
  try {
    Thread = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    // No thread: RunAlongside runs both tasks on the caller.
  }
}

HelperThread::~HelperThread() {
  if (!Running()) return;
  {
    std::lock_guard<std::mutex> lock(Mutex);
    Quit = true;
  }
  Wake.notify_all();
  Thread.join();
}

void HelperThread::Post(void (*function)(void*), void* argument) {
  {
    std::lock_guard<std::mutex> lock(Mutex);
    Function = function;
    Argument = argument;
    ++Posted;
  }
  Wake.notify_all();
}

void HelperThread::WaitForHelper() {
  std::unique_lock<std::mutex> lock(Mutex);
  Wake.wait(lock, [this] { return Finished == Posted; });
}

void HelperThread::Loop() {
  std::unique_lock<std::mutex> lock(Mutex);
  for (;;) {
    Wake.wait(lock, [this] { return Quit || Finished != Posted; });
    if (Quit) return;
    void (*function)(void*) = Function;
    void* argument = Argument;
    lock.unlock();
    function(argument);
    lock.lock();
    Finished = Posted;
    Wake.notify_all();
  }
}
