// The media graph: one object offering the graph builder, the media control and the basic
// audio calls. RenderFile builds the filters for a file (an MP3 file becomes a source,
// a decoder and an audio renderer); Run plays it, decoding on the layer's own thread.
// Other files (AVI) are opened by libavformat: their sound plays, their pictures are decoded
// in step and handed out by the windowless renderer's GetCurrentImage.
#pragma once

#include "audio_device.h"
#include "av_decoder.h"
#include "media_types.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);

struct VideoRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class IGraphBuilder {
public:
    virtual ~IGraphBuilder() = default;
    // ---- graph builder
    // Adds the filters that play FileName; VFW_E_NOT_FOUND for a missing file,
    // VFW_E_UNSUPPORTED_STREAM for one that is no MP3 stream.
    virtual HRESULT RenderFile(const std::u16string& FileName) = 0;
    // The names of the filters in the graph, in the order they were added.
    virtual std::vector<std::string> EnumFilters() = 0;
    // A filter of its own under Name (the windowless video renderer "Video").
    virtual HRESULT AddFilter(const std::string& Name) = 0;
    virtual HRESULT RemoveFilter(const std::string& Name) = 0;
    // ---- media control
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
    // ---- basic audio (hundredths of a decibel, -10000..0)
    virtual HRESULT put_Volume(LONG Volume) = 0;
    virtual HRESULT get_Volume(LONG* Volume) = 0;
    // ---- windowless video renderer
    virtual HRESULT SetVideoPosition(const VideoRect& Target) = 0;
    virtual HRESULT SetVideoClippingWindow(void* Window) = 0;
    virtual VideoRect VideoPosition() const = 0;
    virtual void* ClippingWindow() const = 0;
    // The picture shown now and how many were decoded; false without video.
    virtual bool GetCurrentImage(VideoPicture& Picture, int32_t& Count) = 0;
    // Whether decoded sound is still being delivered (for tests).
    virtual bool IsRunning() = 0;
};

// A graph on the shared output device; E_FAIL (Graph nil) without one.
HRESULT CreateFilterGraph(std::unique_ptr<IGraphBuilder>& Graph);

} // namespace media
