/*
 * Turns an animated file into raw RGBA frames and timing that a test can compare with what it
 * expected. DecodeWithLibav demuxes stream 0 and passes its packets through a decoder, with ToRgba
 * converting what comes out; DecodeWebP lets libwebp's animation decoder build full canvases
 * instead. Both fill the same struct, copy pixels out before the library reuses its buffer, and
 * set Ok after the decode loop. If opening fails, Ok stays false and Error says why.
 */
#include "tests/export/DecodedAnimation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}
#include <webp/demux.h>

#include <cstring>

#include "tests/support/Files.h"

namespace {

// Changes the pixel format and keeps the size. Output rows are packed without padding, so a 64
// pixel row takes 256 bytes, whatever line size the decoder used.
std::vector<uint8_t> ToRgba(const AVFrame* frame) {
  std::vector<uint8_t> rgba(static_cast<size_t>(frame->width) * frame->height * 4);
  SwsContext* scale = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr,
                                     nullptr);
  uint8_t* planes[4] = {rgba.data()};
  int strides[4] = {frame->width * 4};
  sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(scale);
  return rgba;
}

}  // namespace

DecodedAnimation DecodeWithLibav(const std::string& path, const char* decoderName) {
  DecodedAnimation result;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
    result.Error = "cannot open " + path;
    return result;
  }
  avformat_find_stream_info(input, nullptr);
  AVStream* stream = input->streams[0];
  // A null name takes FFmpeg's default decoder for the codec. A name matters for VP9: FFmpeg's own
  // decoder drops the alpha that libvpx-vp9 returns.
  const AVCodec* codec =
      decoderName ? avcodec_find_decoder_by_name(decoderName) : avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  if (avcodec_open2(decoder, codec, nullptr) < 0) {
    result.Error = "cannot open the decoder";
  } else {
    result.Codec = codec->name;
    result.FramesPerSecond = av_q2d(stream->avg_frame_rate);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&] {
      while (avcodec_receive_frame(decoder, frame) == 0) {
        result.Width = frame->width;
        result.Height = frame->height;
        const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        result.DecoderHasAlpha = (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
        result.Frames.push_back(ToRgba(frame));
        // Durations count in time base units: 10 units of 1/100 s give 10 * 0.01 * 1000 = 100 ms.
        result.DurationsMs.push_back(frame->pkt_duration * av_q2d(stream->time_base) * 1000);
        av_frame_unref(frame);
      }
    };
    while (av_read_frame(input, packet) >= 0) {
      if (packet->stream_index == 0) avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
      receive();
    }
    // A null packet starts draining: frames the decoder still holds back come out in the receive
    // call after it, and would be missing without it.
    avcodec_send_packet(decoder, nullptr);
    receive();
    result.Ok = true;
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
  avcodec_free_context(&decoder);
  avformat_close_input(&input);
  return result;
}

DecodedAnimation DecodeWebP(const std::string& path) {
  DecodedAnimation result;
  const std::string bytes = ReadFileBytes(path);
  // The decoder reads this memory in place, so bytes has to outlive it.
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) {
    result.Error = "not an animated WebP";
    return result;
  }
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  result.Codec = "webp";
  result.Width = static_cast<int>(info.canvas_width);
  result.Height = static_cast<int>(info.canvas_height);
  result.LoopCount = static_cast<int>(info.loop_count);
  result.DecoderHasAlpha = true;
  int previous = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* pixels = nullptr;
    int timestamp = 0;  // the end of the frame, in ms
    if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
    result.Frames.emplace_back(pixels, pixels + static_cast<size_t>(result.Width) * result.Height * 4);
    // Timestamps are cumulative, so 100, 200, 300 become three durations of 100.
    result.DurationsMs.push_back(timestamp - previous);
    previous = timestamp;
  }
  WebPAnimDecoderDelete(decoder);
  result.Ok = true;
  return result;
}
