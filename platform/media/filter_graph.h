// The media graph: one object offering the graph builder, the media control, the basic
// audio calls and, once the filter "Video" is added, the windowless video renderer's.
// RenderFile builds the filters for a file (an MP3 file becomes a source, a decoder and an
// audio renderer); Run plays it, decoding on the layer's own thread. Other files (AVI) are
// opened by libavformat: their sound plays, their pictures are decoded in step with it and
// shown by the renderer over its clipping window (see video_overlay.h).
#pragma once

#include "audio_device.h"
#include "av_decoder.h"
#include "media_types.h"
#include "video_overlay.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);

// The name under which the windowless video renderer is added to the graph.
inline constexpr const char* kVideoRendererName = "Video";

enum VMR9Mode : DWORD { VMR9Mode_Windowed = 1, VMR9Mode_Windowless = 2, VMR9Mode_Renderless = 4 };

class IGraphBuilder {
public:
    virtual ~IGraphBuilder() = default;
    // ---- graph builder
    // Adds the filters that play FileName; VFW_E_NOT_FOUND for a missing file,
    // VFW_E_UNSUPPORTED_STREAM for one without a stream the graph plays (both logged).
    virtual HRESULT RenderFile(const std::u16string& FileName) = 0;
    // The names of the filters in the graph, in the order they were added.
    virtual std::vector<std::string> EnumFilters() = 0;
    // A filter of its own under Name; kVideoRendererName adds the windowless video renderer.
    virtual HRESULT AddFilter(const std::string& Name) = 0;
    // Removing a filter of the rendered file drops the file; removing the renderer drops
    // its picture from the screen.
    virtual HRESULT RemoveFilter(const std::string& Name) = 0;
    // ---- media control
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
    // ---- basic audio (hundredths of a decibel, -10000..0)
    virtual HRESULT put_Volume(LONG Volume) = 0;
    virtual HRESULT get_Volume(LONG* Volume) = 0;
    // ---- windowless video renderer: VFW_E_WRONG_STATE while it is not in the graph.
    // Only the windowless mode is offered (E_INVALIDARG for the others); it draws nothing
    // before that mode is set.
    virtual HRESULT SetRenderingMode(VMR9Mode Mode) = 0;
    // Where the whole picture is stretched to, in the clipping window's client coordinates
    // (E_INVALIDARG for a rectangle turned inside out).
    virtual HRESULT SetVideoPosition(const VideoRect& Target) = 0;
    virtual HRESULT SetVideoClippingWindow(void* Window) = 0;
    virtual VideoRect VideoPosition() const = 0;
    virtual void* ClippingWindow() const = 0;
    // The number of the picture on the screen now, 0 while none is shown.
    virtual int32_t ShownPicture() const = 0;
    // The picture decoded last and how many were decoded; false without video.
    virtual bool GetCurrentImage(VideoPicture& Picture, int32_t& Count) = 0;
    // Whether decoded sound is still being delivered (for tests).
    virtual bool IsRunning() = 0;
};

// A graph on the shared output device; E_FAIL (Graph nil) without one.
HRESULT CreateFilterGraph(std::unique_ptr<IGraphBuilder>& Graph);

} // namespace media
