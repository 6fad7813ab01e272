#pragma once
// The second half of an export on a thread of its own: drawn frames are
// turned into the format's frames (opaque RGB, or RGBA with alpha) and handed
// to the writer there, while the caller's thread draws the next frame. At
// most two drawn frames wait; Push blocks while they do. GL stays on the
// caller's thread; the writer is used only by this one until Close.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "export/Exporter.h"
#include "export/FrameWriter.h"

class EncodingThread {
 public:
  EncodingThread(FrameWriter& writer, Backdrop backdrop, size_t pixels);
  ~EncodingThread();  // Close()
  EncodingThread(const EncodingThread&) = delete;
  EncodingThread& operator=(const EncodingThread&) = delete;

  // Queues the frame (its buffers are taken). False once a frame has failed.
  bool Push(DrawnFrame&& frame);
  // A frame already written, whose buffers the next frame can be read back
  // into without allocating and clearing them again; empty when there is
  // none yet.
  DrawnFrame Recycled();
  // Waits until every queued frame has been written (or dropped after a
  // failure) and ends the thread. False, with the first failure's reason in
  // `error`, when a frame failed.
  bool Close(std::string* error = nullptr);

 private:
  void Work();

  FrameWriter& Writer;
  Backdrop Mode;
  size_t Pixels;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<DrawnFrame> Queue;
  std::deque<DrawnFrame> Spent;
  bool Closing = false;
  bool Failed = false;
  std::string Error;
  std::thread Worker;
};
