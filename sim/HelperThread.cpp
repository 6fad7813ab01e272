#include "sim/HelperThread.h"

#include <system_error>

HelperThread::HelperThread() {
  try {
    Thread = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    // No thread: ForEach runs every piece on the caller.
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

void HelperThread::Open(void (*function)(void*, size_t), void* argument, size_t count) {
  {
    std::lock_guard<std::mutex> lock(Mutex);
    Function = function;
    Argument = argument;
    Count = count;
    Next.store(0, std::memory_order_relaxed);
    JobOpen = true;
    ++Posted;
  }
  Wake.notify_all();
}

void HelperThread::TakePieces() {
  for (size_t i = Next.fetch_add(1, std::memory_order_relaxed); i < Count;
       i = Next.fetch_add(1, std::memory_order_relaxed)) {
    Function(Argument, i);
  }
}

// After this the helper is not inside the job and cannot enter it any more.
void HelperThread::Close() {
  std::unique_lock<std::mutex> lock(Mutex);
  JobOpen = false;
  Wake.wait(lock, [this] { return !HelperInside; });
}

void HelperThread::Loop() {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(Mutex);
  for (;;) {
    Wake.wait(lock, [&] { return Quit || Posted != seen; });
    if (Quit) return;
    seen = Posted;
    if (!JobOpen) continue;  // the caller already did every piece
    HelperInside = true;
    lock.unlock();
    TakePieces();
    lock.lock();
    HelperInside = false;
    Wake.notify_all();
  }
}
