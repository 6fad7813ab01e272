#pragma once
// A second thread that shares large pieces of work with the calling thread.
// The work comes as numbered pieces that both threads take in turn until
// none is left, so when the machine is busy and the helper does not get to
// run, the caller simply does every piece itself instead of waiting for it.
// Without a thread (it could not be started) the caller does all pieces.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

// Where piece `k` of `pieces` nearly equal pieces of [0, count) starts.
inline size_t PieceStart(size_t k, size_t pieces, size_t count) {
  return count / pieces * k + (k < count % pieces ? k : count % pieces);
}

class HelperThread {
 public:
  HelperThread();
  ~HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  bool Running() const { return Thread.joinable(); }

  // Calls piece(i) once for every i from 0 to count - 1, on this thread and
  // the helper; returns when all calls have finished. Pieces must not touch
  // the same data.
  template <typename Piece>
  void ForEach(size_t count, Piece& piece) {
    if (!Running() || count < 2) {
      for (size_t i = 0; i < count; ++i) piece(i);
      return;
    }
    Open([](void* p, size_t i) { (*static_cast<Piece*>(p))(i); }, &piece, count);
    TakePieces();
    Close();
  }

 private:
  void Open(void (*function)(void*, size_t), void* argument, size_t count);
  void TakePieces();
  void Close();
  void Loop();

  std::mutex Mutex;
  std::condition_variable Wake;
  void (*Function)(void*, size_t) = nullptr;
  void* Argument = nullptr;
  size_t Count = 0;
  std::atomic<size_t> Next{0};
  uint64_t Posted = 0;
  bool JobOpen = false;
  bool HelperInside = false;
  bool Quit = false;
  std::thread Thread;
};
