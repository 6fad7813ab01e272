/*
 * Encodes frames on a thread of its own, so that drawing can go on meanwhile. Push queues drawn
 * frames, Work adds alpha where the backdrop calls for it and hands them to the writer, and
 * Recycled returns used frames for their buffers. One lock and one condition variable serve both
 * sides.
 */
#include "export/EncodingThread.h"

#include <vector>

#include "export/Transparency.h"

namespace {
constexpr size_t kMaxWaiting = 2;
}

// The thread starts at once, so whatever Work uses must be initialised before Worker.
EncodingThread::EncodingThread(FrameWriter& writer, Backdrop backdrop, size_t pixels)
    : Writer(writer), Mode(backdrop), Pixels(pixels), Worker([this] { Work(); }) {}

EncodingThread::~EncodingThread() { Close(); }

bool EncodingThread::Push(DrawnFrame&& frame) {
  std::unique_lock<std::mutex> hold(Lock);
  Changed.wait(hold, [&] { return Queue.size() < kMaxWaiting || Failed; });
  if (Failed) return false;
  Queue.push_back(std::move(frame));
  Changed.notify_all();
  return true;
}

DrawnFrame EncodingThread::Recycled() {
  std::lock_guard<std::mutex> hold(Lock);
  if (Spent.empty()) return {};
  DrawnFrame frame = std::move(Spent.front());
  Spent.pop_front();
  return frame;
}

bool EncodingThread::Close(std::string* error) {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Closing = true;
    Changed.notify_all();
  }
  if (Worker.joinable()) Worker.join();
  if (Failed && error) *error = Error;
  return !Failed;
}

void EncodingThread::Work() {
  std::vector<uint8_t> rgba(Mode == Backdrop::Background ? 0 : Pixels * 4);
  for (;;) {
    DrawnFrame frame;
    {
      std::unique_lock<std::mutex> hold(Lock);
      Changed.wait(hold, [&] { return !Queue.empty() || Closing; });
      // Closing counts only once the queue is empty, so frames pushed before Close are still
      // written.
      if (Queue.empty()) return;
      frame = std::move(Queue.front());
      Queue.pop_front();
      Changed.notify_all();
      // After a failure the remaining frames are taken and dropped.
      if (Failed) continue;
    }
    FrameImage image{frame.First.data(), 3};
    if (Mode == Backdrop::BlackAndWhite) {
      AlphaFromBlackAndWhite(frame.First.data(), frame.Second.data(), Pixels, rgba.data());
      image = {rgba.data(), 4};
    } else if (Mode == Backdrop::Black) {
      AlphaFromBrightestChannel(frame.First.data(), Pixels, rgba.data());
      image = {rgba.data(), 4};
    }
    std::string why;
    // Called without the lock, so Push and Recycled need not wait for the encoder.
    const bool added = Writer.Add(image, &why);
    std::lock_guard<std::mutex> hold(Lock);
    if (!added) {
      Failed = true;
      Error = why;
      Changed.notify_all();
    } else if (Spent.size() < kMaxWaiting) {
      Spent.push_back(std::move(frame));
    }
  }
}
