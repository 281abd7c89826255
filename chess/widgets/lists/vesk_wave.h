// A sound held in memory as its complete RIFF/WAVE file image, played asynchronously through
// the platform's simple sound call. Loaders check the image's header before taking it.
#pragma once

#include "widgets/foundation/vesk_object.h"

#include "vcl/streams.h"
#include "vcl/sysutils.h"

#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

// Data that is not a RIFF/WAVE image.
class EInvalidWave : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};
// A header too short to check.
class EErrorCheckingWave : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// What GetWaveData reads from a header.
struct TVeskWaveInfo {
    uint32_t RiffLength = 0;
    uint32_t SampleRate = 0;
    uint8_t ChannelMode = 0; // 1 mono, 2 stereo, 0 any other count
    bool PCM = false;        // format tag 1
    uint16_t BlockAlign = 0;
};

// False for none or an empty stream; else reads the header into Info and answers whether
// the "RIFF", "WAVE" and "fmt " tags all matched. The stream is rewound in every case; a
// header cut short raises EErrorCheckingWave.
bool GetWaveData(vcl::TMemoryStream* Stream, TVeskWaveInfo& Info);
// The platform reports at least one wave output device.
bool WaveOutAvailable();

class TVeskWave : public TVeskObject {
public:
    TVeskWave();
    // Stops the sound when the wave has data.
    ~TVeskWave() override;
    // A new wave loaded from FileName (raises as LoadFromFile).
    static std::unique_ptr<TVeskWave> CreateFromFile(const std::string& FileName);

    // Takes Stream (or none) as the data, rewound; the old data stops and goes. Signals a
    // change.
    void SetData(std::unique_ptr<vcl::TMemoryStream> Stream);
    void Clear() { SetData(nullptr); }
    bool IsEmpty() const { return !data_ || data_->Size() == 0; }
    // Bytes of the file image; 0 when empty.
    int64_t GetSize() const { return IsEmpty() ? 0 : data_->Size(); }
    // The file image, or nullptr.
    vcl::TMemoryStream* Data() const { return data_.get(); }

    // Clears the wave for an empty Stream; else reads Size bytes from it and takes them when
    // they are a wave. Not a wave: EInvalidWave, the data kept. Fewer bytes left than Size:
    // EReadError, the data kept.
    void LoadSized(int64_t Size, vcl::TStream& Stream);
    // A 32-bit size, then that many bytes; size 0 is an empty wave.
    void ReadSized(vcl::TStream& Stream);
    // The size (0 when empty) as 32 bits, then the image.
    void WriteSized(vcl::TStream& Stream) { WriteWave(Stream, true); }
    void WriteWave(vcl::TStream& Stream, bool WithSize);

    // The rest of Stream from its position (nothing left raises EInvalidWave unless the
    // stream is empty, which clears).
    virtual void LoadFromStream(vcl::TStream& Stream);
    // The image alone.
    virtual void SaveToStream(vcl::TStream& Stream) { WriteWave(Stream, false); }
    // Raises the framework's file errors besides the ones of LoadSized.
    virtual void LoadFromFile(const std::string& FileName);
    virtual void SaveToFile(const std::string& FileName);
    // The image as a compressed block stream.
    void LoadFromCompressedStream(vcl::TStream& Stream);
    void SaveToCompressedStream(vcl::TStream& Stream);

    // The form stream's "Data": ReadSized / WriteSized.
    virtual void ReadData(vcl::TStream& Stream) { ReadSized(Stream); }
    virtual void WriteData(vcl::TStream& Stream) { WriteSized(Stream); }
    // "Data", stored when the wave has a data stream.
    void DefineProperties(vcl::TFiler& Filer) override;
    // From a wave: a copy of its data; nullptr clears; others: the framework's Assign.
    void Assign(vcl::TPersistent* Source) override;

    // Plays the image asynchronously (a sound playing stops) and answers True; False without
    // data or output device. Raises EOSError when the platform refuses the image.
    bool Play();
    // Stops the sound the simple sound call plays.
    void Stop();

private:
    std::unique_ptr<vcl::TMemoryStream> data_;
};

} // namespace widgets
