/*
 * Loads, saves, copies and plays a sound kept as a complete wave file image in memory. The loaders
 * come together in LoadSized(), which copies the bytes, has GetWaveData() check the header and
 * only then hands them to SetData(), the one place where the data is replaced. Sound that plays
 * asynchronously may still be using that memory, so it is stopped before the data goes. The savers
 * share WriteWave(), with or without a size in front.
 */
#include "vesk_wave.h"

#include "vesk_block_stream.h"

#include "media/simple_sound.h"
#include "vcl/filer.h"

#include <cstring>

namespace widgets {

namespace {

// The framework's text for a file that cannot be opened.
constexpr const char* kCannotOpen = "Cannot open file";

bool ReadTag(vcl::TStream& Stream, const char* Tag) {
    char tag[4];
    Stream.ReadBuffer(tag, 4);
    return std::memcmp(tag, Tag, 4) == 0;
}

template <typename T> T ReadValue(vcl::TStream& Stream) {
    T value{};
    Stream.ReadBuffer(&value, sizeof value);
    return value;
}

} // namespace

// Reads the fields at fixed places, so "fmt " has to follow "WAVE" directly. The fields up to
// BlockAlign take 34 bytes; a shorter image raises even if its first tags are wrong. Info is
// filled in whether or not the tags match.
bool GetWaveData(vcl::TMemoryStream* Stream, TVeskWaveInfo& Info) {
    if (Stream == nullptr || Stream->Size() == 0)
        return false;
    bool tagsMatch = false;
    try {
        Stream->SetPosition(0);
        const bool riff = ReadTag(*Stream, "RIFF");
        Info.RiffLength = ReadValue<uint32_t>(*Stream);
        const bool wave = ReadTag(*Stream, "WAVE");
        const bool fmt = ReadTag(*Stream, "fmt ");
        (void)ReadValue<uint32_t>(*Stream); // the format chunk's size
        const uint16_t formatTag = ReadValue<uint16_t>(*Stream);
        const uint16_t channels = ReadValue<uint16_t>(*Stream);
        Info.SampleRate = ReadValue<uint32_t>(*Stream);
        (void)ReadValue<uint32_t>(*Stream); // average bytes per second
        Info.BlockAlign = ReadValue<uint16_t>(*Stream);
        Info.PCM = formatTag == 1;
        Info.ChannelMode = channels == 1 || channels == 2 ? static_cast<uint8_t>(channels) : 0;
        tagsMatch = riff && wave && fmt;
    } catch (const vcl::EReadError&) {
        Stream->SetPosition(0);
        throw EErrorCheckingWave(std::string("GetWaveData: ") + kCannotOpen);
    }
    Stream->SetPosition(0);
    return tagsMatch;
}

bool WaveOutAvailable() {
    return media::waveOutGetNumDevs() > 0;
}

TVeskWave::TVeskWave() = default;

TVeskWave::~TVeskWave() {
    if (data_)
        Stop();
}

std::unique_ptr<TVeskWave> TVeskWave::CreateFromFile(const std::string& FileName) {
    auto wave = std::make_unique<TVeskWave>();
    wave->LoadFromFile(FileName);
    return wave;
}

void TVeskWave::SetData(std::unique_ptr<vcl::TMemoryStream> Stream) {
    // Must come before the assignment, which frees the old image while a sound started by Play()
    // may still be reading it.
    if (data_)
        Stop();
    data_ = std::move(Stream);
    if (data_)
        data_->SetPosition(0);
    Change();
}

void TVeskWave::LoadSized(int64_t Size, vcl::TStream& Stream) {
    if (Stream.Size() == 0) {
        Clear();
        return;
    }
    if (Size < 0 || Size > Stream.Size() - Stream.Position())
        throw vcl::EReadError("Stream read error");
    auto image = std::make_unique<vcl::TMemoryStream>();
    // CopyFrom() takes a count of 0 as the whole stream, so a size of 0 must not reach it. The
    // image then stays empty and is refused below.
    if (Size > 0)
        image->CopyFrom(Stream, Size);
    TVeskWaveInfo info;
    if (!GetWaveData(image.get(), info))
        throw EInvalidWave("TVeskWave: " + std::string(kCannotOpen));
    SetData(std::move(image));
}

void TVeskWave::ReadSized(vcl::TStream& Stream) {
    const uint32_t size = ReadValue<uint32_t>(Stream);
    // An empty wave is written with size 0: it reads back as empty, not as a damaged image.
    if (size == 0)
        Clear();
    else
        LoadSized(size, Stream);
}

void TVeskWave::WriteWave(vcl::TStream& Stream, bool WithSize) {
    const int64_t size = GetSize();
    if (WithSize) {
        const uint32_t size32 = static_cast<uint32_t>(size);
        Stream.WriteBuffer(&size32, 4);
    }
    // Writes straight from memory, so the position of data_ neither matters nor moves.
    if (size > 0)
        Stream.WriteBuffer(data_->Memory(), static_cast<int32_t>(size));
}

void TVeskWave::LoadFromStream(vcl::TStream& Stream) {
    // A 100-byte stream at position 40 gives a size of 60.
    LoadSized(Stream.Size() - Stream.Position(), Stream);
}

void TVeskWave::LoadFromFile(const std::string& FileName) {
    vcl::TFileStream file(FileName, vcl::fmOpenRead | vcl::fmShareDenyRead);
    LoadSized(file.Size(), file);
}

void TVeskWave::SaveToFile(const std::string& FileName) {
    vcl::TFileStream file(FileName, vcl::fmCreate);
    SaveToStream(file);
}

void TVeskWave::LoadFromCompressedStream(vcl::TStream& Stream) {
    vcl::TMemoryStream image;
    DecompressFromStream(Stream, image);
    // LoadFromStream() takes what lies behind the current position; left at the end, the image
    // would count as 0 bytes and be refused.
    image.SetPosition(0);
    LoadFromStream(image);
}

void TVeskWave::SaveToCompressedStream(vcl::TStream& Stream) {
    vcl::TMemoryStream image;
    // Goes through the virtual SaveToStream(), so an override also decides what gets compressed.
    SaveToStream(image);
    image.SetPosition(0);
    CompressToStream(image, Stream, image.Size());
}

void TVeskWave::DefineProperties(vcl::TFiler& Filer) {
    TVeskObject::DefineProperties(Filer);
    // Depends on the stream being there, not on its length: an empty stream is stored with size 0,
    // which ReadSized() turns back into an empty wave.
    Filer.DefineBinaryProperty(
        "Data", [this](vcl::TStream& S) { ReadData(S); }, [this](vcl::TStream& S) { WriteData(S); },
        data_ != nullptr);
}

void TVeskWave::Assign(vcl::TPersistent* Source) {
    if (Source == nullptr) {
        Clear();
        return;
    }
    auto* source = dynamic_cast<TVeskWave*>(Source);
    if (source == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    // Going on would stop the sound and signal a change for nothing.
    if (source == this)
        return;
    auto copy = std::make_unique<vcl::TMemoryStream>();
    if (source->data_) {
        source->data_->SetPosition(0);
        // The count 0 copies the whole source; its position is reset afterwards, as SetData()
        // leaves it.
        copy->CopyFrom(*source->data_, 0);
        source->data_->SetPosition(0);
    }
    // A source without data gives an empty stream here, not nullptr; IsEmpty() answers true for
    // both.
    SetData(std::move(copy));
}

bool TVeskWave::Play() {
    if (IsEmpty() || !WaveOutAvailable())
        return false;
    // SND_ASYNC returns while the sound plays from data_, which is why SetData() and the
    // destructor call Stop() first. SND_NODEFAULT keeps the system's default sound from standing
    // in for an image that cannot be played.
    if (!media::PlaySoundMemory(data_->Memory(), static_cast<size_t>(data_->Size()),
                                media::SND_ASYNC | media::SND_NODEFAULT | media::SND_MEMORY))
        throw vcl::EOSError("A call to an OS function failed: the sound could not be played");
    return true;
}

void TVeskWave::Stop() {
    // A null image ends whatever the simple sound call is playing, even if another wave started
    // it.
    media::PlaySoundMemory(nullptr, 0, 0);
}

} // namespace widgets
