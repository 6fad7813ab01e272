/*
 * Encodes drawn frames into one animated file through FFmpeg. Open stages a temporary file, then
 * builds the filter graph, then the encoder and container, in that order because the encoder takes
 * its pixel format from the end of the graph. Add puts one frame into the graph and moves whatever
 * is ready onward: filtered frames to the encoder, packets to the container. Finish flushes the
 * same chain from front to back, writes the trailer and commits the staged file. A writer dropped
 * before that leaves the target as it was.
 */
#include "export/AnimationWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <string>

#include "effectfile/StagedFile.h"
#include "export/LargePageBuffers.h"
#include "export/Moments.h"

namespace {

// How each animated format is made. Filters get RGB or RGBA frames and hand
// the encoder its pixel format.
struct AnimationFormat {
  ExportFormat Format;
  const char* Muxer;
  const char* Encoder;
  const char* OpaqueFilter;
  // Null when the format has no transparency; OpenAnimationWriter refuses such settings before
  // this could be used.
  const char* TransparentFilter;
  const char* EncoderOptions;  // key=value:key=value
  const char* MuxerOptions;
};

// GIF: one palette made from every frame, 256 colours (255 and a
// transparent entry when transparent; alpha below 128 becomes transparent);
// ordered (Bayer) dithering, and only the rectangle that changed from the
// previous frame is mapped again: twice as fast as error diffusion.
// H.264: preset ultrafast takes about half the CPU of superfast; at CRF 18
// the error against the frames is the same within 1 dB of PSNR (about 50
// dB), the files a tenth to a half larger.
// The colour matrix for H.264 and VP9 is BT.601 at limited range, and the
// streams say so.
constexpr AnimationFormat kFormats[] = {
    {ExportFormat::Gif, "gif", "gif",
     "split[a][b];[a]palettegen=reserve_transparent=0:stats_mode=full[p];[b][p]paletteuse=dither=bayer:diff_mode=rectangle",
     "split[a][b];[a]palettegen=reserve_transparent=1:stats_mode=full[p];[b][p]"
     "paletteuse=dither=bayer:diff_mode=rectangle:alpha_threshold=128",
     "",
     "loop=0"},
    {ExportFormat::Apng, "apng", "apng", "format=rgb24", "format=rgba", "", "plays=0"},
    {ExportFormat::WebP, "webp", "libwebp_anim", "format=bgra", "format=bgra", "quality=90", "loop=0"},
    {ExportFormat::Mp4, "mp4", "libx264", "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p", nullptr,
     "preset=ultrafast:crf=18", "movflags=+faststart"},
    {ExportFormat::WebM, "webm", "libvpx-vp9", "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p",
     "scale=out_color_matrix=bt601:out_range=tv,format=yuva420p", "crf=30:b=0:deadline=good:cpu-used=5:row-mt=1",
     ""},
};

// One row of RGB (opaque) or RGBA pixels as BGRA.
void ToBgra(const uint8_t* source, int channels, int width, uint8_t* bgra) {
  for (int x = 0; x < width; ++x, source += channels, bgra += 4) {
    bgra[0] = source[2];
    bgra[1] = source[1];
    bgra[2] = source[0];
    // Three channels carry no alpha, so 10, 20, 30 becomes 30, 20, 10, 255.
    bgra[3] = channels == 4 ? source[3] : 255;
  }
}

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

class AnimationWriter : public FrameWriter {
 public:
  AnimationWriter(const ExportSettings& settings, const AnimationFormat& format)
      : Settings(settings), Format(format) {}

  ~AnimationWriter() override {
    // These calls accept null, so a writer whose Open failed halfway is cleaned up too.
    // Uninitialising the pool frees it only once its last buffer is back, so the encoder and Input
    // may still hold buffers at that point. The memory itself goes with InputMemory, after this
    // body.
    avfilter_graph_free(&Graph);
    av_buffer_pool_uninit(&InputPool);
    avcodec_free_context(&Encoder);
    if (Muxer) {
      // Still open only when Finish did not get as far as closing it; avformat_free_context would
      // not close it.
      if (Muxer->pb) avio_closep(&Muxer->pb);
      avformat_free_context(Muxer);
    }
    av_frame_free(&Input);
    av_frame_free(&Filtered);
    av_packet_free(&Packet);
    // File (a StagedFile) removes the temporary file unless committed.
  }

  bool Open(std::string* error) {
    if (!File.Open(Settings.Output, error)) return false;
    // FFmpeg opens the temporary file by name while File keeps its own descriptor on it. The fsync
    // in Commit goes through that descriptor and covers what FFmpeg wrote, as both lead to the
    // same file.
    Path = File.TemporaryPath();
    const int channels = Settings.Transparent ? 4 : 3;
    // palettegen and paletteuse take BGRA only: the frames are given so,
    // rather than through a conversion filter into frames of its own.
    InputFormat = Settings.Format == ExportFormat::Gif ? AV_PIX_FMT_BGRA
                  : channels == 4                      ? AV_PIX_FMT_RGBA
                                                       : AV_PIX_FMT_RGB24;
    const FrameRate rate = FrameRateOf(Settings.Every);
    // The time base is the frame rate turned over, so one tick is one frame: at 10 frames per
    // second a tick is 1/10 second, and timestamps simply count frames.
    TimeBase = AVRational{rate.Denominator, rate.Numerator};

    Input = av_frame_alloc();
    Filtered = av_frame_alloc();
    Packet = av_packet_alloc();
    if (!Input || !Filtered || !Packet) return Fail(error, "out of memory");
    Input->format = InputFormat;
    Input->width = Settings.Width;
    Input->height = Settings.Height;
    // Rows aligned for the filters' vector code; buffers come back to the
    // pool when the graph is done with them, and are not cleared, since
    // every row is written.
    const int bytesPerPixel = InputFormat == AV_PIX_FMT_RGB24 ? 3 : 4;
    // Rounded up to a multiple of 64: a width of 100 in RGB24 needs 300 bytes, and (300 + 63) &
    // ~63 gives 320.
    InputLinesize = (Settings.Width * bytesPerPixel + 63) & ~63;
    const size_t inputBytes = static_cast<size_t>(InputLinesize) * Settings.Height + AV_INPUT_BUFFER_PADDING_SIZE;
    InputMemory = std::make_unique<LargePageBuffers>(inputBytes);
    // The pool asks TakeInputBuffer for memory only when no returned buffer is free, so it grows
    // to the most frames held at once. For GIF that is the whole animation, since paletteuse
    // cannot start until palettegen has seen the last frame.
    InputPool = av_buffer_pool_init2(inputBytes, InputMemory.get(), TakeInputBuffer, nullptr);
    if (!InputPool) return Fail(error, "out of memory");

    if (!OpenFilters(error)) return false;
    return OpenEncoderAndMuxer(error);
  }

  bool Add(const FrameImage& frame, std::string* error) override {
    // A fresh buffer for each frame, because the graph may still be holding the earlier ones.
    Input->buf[0] = av_buffer_pool_get(InputPool);
    if (!Input->buf[0]) return Fail(error, "out of memory");
    Input->data[0] = Input->buf[0]->data;
    Input->linesize[0] = InputLinesize;
    const int rowBytes = Settings.Width * frame.Channels;
    if (InputFormat == AV_PIX_FMT_BGRA) {
      for (int y = 0; y < Settings.Height; ++y) {
        ToBgra(frame.Pixels + static_cast<size_t>(y) * rowBytes, frame.Channels, Settings.Width,
               Input->data[0] + static_cast<size_t>(y) * InputLinesize);
      }
    } else {
      // Copied byte for byte, so here the frame's channels must match InputFormat: 4 for a
      // transparent export, 3 for an opaque one. The source rows are packed without padding.
      av_image_copy_plane(Input->data[0], InputLinesize, frame.Pixels, rowBytes, rowBytes, Settings.Height);
    }
    Input->pts = FramesIn++;
    const int status = av_buffersrc_add_frame(Source, Input);  // takes the buffer and resets Input
    // The reset also wiped the format and size that Open set, and the next Add relies on them.
    Input->format = InputFormat;
    Input->width = Settings.Width;
    Input->height = Settings.Height;
    if (status < 0) return FailAv(error, "the filter graph refused a frame", status);
    return DrainFilters(error);
  }

  bool Finish(std::string* error, const std::function<bool()>& cancelled) override {
    // A null frame marks the end of input. For GIF the palette is made only now, so nearly all
    // mapping and encoding happens in the drain below, which is why that one can be cancelled.
    int status = av_buffersrc_add_frame(Source, nullptr);
    if (status < 0) return FailAv(error, "the filter graph could not be flushed", status);
    if (!DrainFilters(error, cancelled)) return false;
    // Sent only after the graph is empty: once an encoder has been told to flush, it takes no more
    // frames.
    status = avcodec_send_frame(Encoder, nullptr);
    if (status < 0) return FailAv(error, "the encoder could not be flushed", status);
    if (!DrainEncoder(error)) return false;
    status = av_write_trailer(Muxer);
    if (status < 0) return FailAv(error, "cannot finish " + Settings.Output, status);
    // Closing writes out the bytes still buffered, so a full disk may show only here. It must come
    // before Commit, which would otherwise put an incomplete file in place.
    status = avio_closep(&Muxer->pb);
    if (status < 0) return FailAv(error, "cannot write " + Settings.Output, status);
    return File.Commit(error);
  }

 private:
  // The pool's buffers live as long as InputMemory, which outlives the pool,
  // the graph and the encoder.
  static AVBufferRef* TakeInputBuffer(void* memory, size_t bytes) {
    uint8_t* buffer = static_cast<LargePageBuffers*>(memory)->Take();
    if (!buffer) return nullptr;
    // The free callback does nothing because LargePageBuffers owns the memory; a buffer no longer
    // referenced goes back to the pool for reuse.
    return av_buffer_create(buffer, bytes, [](void*, uint8_t*) {}, nullptr, 0);
  }

  bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }
  bool FailAv(std::string* error, const std::string& what, int code) {
    return Fail(error, what + " (" + std::string(ExportFormatName(Settings.Format)) + "): " + AvErrorText(code));
  }

  bool OpenFilters(std::string* error) {
    Graph = avfilter_graph_alloc();
    if (!Graph) return Fail(error, "out of memory");
    // Turns off slice threading in the filters. It has to be set before the first filter is added.
    Graph->nb_threads = 1;
    char arguments[160];
    // Five ints of at most 11 characters and 50 characters of fixed text make 105 at most, within
    // the array.
    std::snprintf(arguments, sizeof arguments, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1",
                  Settings.Width, Settings.Height, static_cast<int>(InputFormat), TimeBase.num, TimeBase.den);
    int status = avfilter_graph_create_filter(&Source, avfilter_get_by_name("buffer"), "in", arguments, nullptr, Graph);
    if (status < 0) return FailAv(error, "cannot make the filter graph's input", status);
    status = avfilter_graph_create_filter(&Sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, Graph);
    if (status < 0) return FailAv(error, "cannot make the filter graph's output", status);

    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
      avfilter_inout_free(&outputs);
      avfilter_inout_free(&inputs);
      return Fail(error, "out of memory");
    }
    // The names look swapped but are seen from the description: the source's open output feeds its
    // "in", and its "out" feeds the sink. They are duplicated because avfilter_inout_free frees
    // them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = Source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = Sink;
    const char* description = Settings.Transparent ? Format.TransparentFilter : Format.OpaqueFilter;
    status = avfilter_graph_parse_ptr(Graph, description, &inputs, &outputs, nullptr);
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (status < 0) return FailAv(error, "cannot build the filter graph", status);
    // This settles the formats between the filters; only afterwards can the sink's pixel format be
    // read for the encoder.
    status = avfilter_graph_config(Graph, nullptr);
    if (status < 0) return FailAv(error, "cannot configure the filter graph", status);
    return true;
  }

  bool OpenEncoderAndMuxer(std::string* error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(Format.Encoder);
    if (!codec) return Fail(error, std::string("FFmpeg has no ") + Format.Encoder + " encoder here");
    // The container is named outright, since the temporary file's name has no extension to guess
    // it from.
    int status = avformat_alloc_output_context2(&Muxer, nullptr, Format.Muxer, Path.c_str());
    if (status < 0 || !Muxer) return FailAv(error, "cannot start the container", status);
    AVStream* stream = avformat_new_stream(Muxer, nullptr);
    Encoder = avcodec_alloc_context3(codec);
    if (!stream || !Encoder) return Fail(error, "out of memory");

    Encoder->width = Settings.Width;
    Encoder->height = Settings.Height;
    Encoder->pix_fmt = static_cast<AVPixelFormat>(av_buffersink_get_format(Sink));
    Encoder->time_base = TimeBase;
    Encoder->framerate = AVRational{TimeBase.den, TimeBase.num};
    Encoder->sample_aspect_ratio = AVRational{1, 1};
    if (Settings.Format == ExportFormat::Mp4 || Settings.Format == ExportFormat::WebM) {
      // The matrix and range must match what the scale filter produces, or players show shifted
      // colours. These fields are labels and convert nothing.
      Encoder->colorspace = AVCOL_SPC_SMPTE170M;
      Encoder->color_range = AVCOL_RANGE_MPEG;
      Encoder->color_primaries = AVCOL_PRI_BT709;
      Encoder->color_trc = AVCOL_TRC_IEC61966_2_1;
    }
    // Must be set before avcodec_open2, where the encoder decides whether its headers go into
    // extradata or into the packets.
    if (Muxer->oformat->flags & AVFMT_GLOBALHEADER) Encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* encoderOptions = nullptr;
    av_dict_parse_string(&encoderOptions, Format.EncoderOptions, "=", ":", 0);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed whether or
    // not the call succeeds.
    status = avcodec_open2(Encoder, codec, &encoderOptions);
    av_dict_free(&encoderOptions);
    if (status < 0) return FailAv(error, std::string("cannot open the ") + Format.Encoder + " encoder", status);
    status = avcodec_parameters_from_context(stream->codecpar, Encoder);
    if (status < 0) return FailAv(error, "cannot describe the stream", status);
    stream->time_base = Encoder->time_base;
    stream->avg_frame_rate = Encoder->framerate;
    // VP9 carries alpha as a separate stream of data beside the colour; this tag tells players to
    // use it, and must be set before the header is written.
    if (Settings.Transparent && Settings.Format == ExportFormat::WebM) {
      av_dict_set(&stream->metadata, "alpha_mode", "1", 0);
    }

    status = avio_open(&Muxer->pb, Path.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) return FailAv(error, "cannot write " + Settings.Output, status);
    AVDictionary* muxerOptions = nullptr;
    av_dict_parse_string(&muxerOptions, Format.MuxerOptions, "=", ":", 0);
    status = avformat_write_header(Muxer, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (status < 0) return FailAv(error, "cannot start " + Settings.Output, status);
    return true;
  }

  bool DrainFilters(std::string* error, const std::function<bool()>& cancelled = {}) {
    for (;;) {
      // Asked before each filtered frame. Add passes no callback, so only Finish can stop here,
      // leaving the file uncommitted.
      if (cancelled && cancelled()) return Fail(error, "cancelled");
      int status = av_buffersink_get_frame(Sink, Filtered);
      // EAGAIN means the graph needs more input and EOF that it is flushed; both are a normal end
      // of the drain.
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) return FailAv(error, "the filter graph failed", status);
      Filtered->pict_type = AV_PICTURE_TYPE_NONE;
      status = avcodec_send_frame(Encoder, Filtered);
      // The encoder keeps its own reference, so ours is dropped before the status check and does
      // not linger on failure.
      av_frame_unref(Filtered);
      if (status < 0) return FailAv(error, "the encoder refused a frame", status);
      // Emptying the encoder after each frame keeps it ready to accept the next one.
      if (!DrainEncoder(error)) return false;
    }
  }

  bool DrainEncoder(std::string* error) {
    for (;;) {
      int status = avcodec_receive_packet(Encoder, Packet);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) return FailAv(error, "the encoder failed", status);
      // One tick is one frame in the encoder's time base, so this has to come before the
      // rescaling.
      if (Packet->duration == 0) Packet->duration = 1;
      // Writing the header may have changed the stream's time base. With ticks of 1/10 second in
      // the encoder and 1/1000 in the container, frame 3 moves from 3 to 300.
      av_packet_rescale_ts(Packet, Encoder->time_base, Muxer->streams[0]->time_base);
      Packet->stream_index = 0;
      status = av_interleaved_write_frame(Muxer, Packet);  // takes the packet's data
      if (status < 0) return FailAv(error, "cannot write " + Settings.Output, status);
    }
  }

  ExportSettings Settings;
  const AnimationFormat& Format;
  StagedFile File;
  std::string Path;
  AVPixelFormat InputFormat = AV_PIX_FMT_NONE;
  AVRational TimeBase{1, 20};
  AVFilterGraph* Graph = nullptr;
  AVFilterContext* Source = nullptr;
  AVFilterContext* Sink = nullptr;
  AVCodecContext* Encoder = nullptr;
  AVFormatContext* Muxer = nullptr;
  std::unique_ptr<LargePageBuffers> InputMemory;
  AVBufferPool* InputPool = nullptr;
  int InputLinesize = 0;
  AVFrame* Input = nullptr;
  AVFrame* Filtered = nullptr;
  AVPacket* Packet = nullptr;
  int64_t FramesIn = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> OpenAnimationWriter(const ExportSettings& settings, std::string* error) {
  // The libraries' own notes (x264's statistics, for one) would mix with the
  // progress line; their errors reach the user through our messages.
  av_log_set_level(AV_LOG_ERROR);
  for (const AnimationFormat& format : kFormats) {
    if (format.Format != settings.Format) continue;
    if (settings.Transparent && !format.TransparentFilter) {
      if (error) *error = std::string(ExportFormatName(settings.Format)) + " has no transparency";
      return nullptr;
    }
    auto writer = std::make_unique<AnimationWriter>(settings, format);
    // A writer that failed to open is destroyed here, which also removes its temporary file.
    if (!writer->Open(error)) return nullptr;
    return writer;
  }
  if (error) *error = std::string(ExportFormatName(settings.Format)) + " is not an animation format";
  return nullptr;
}
