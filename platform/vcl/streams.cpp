/*
 * Moves bytes through one interface backed either by a growing vector or by a POSIX file
 * descriptor. The base class builds its size query, exact-count transfers, bulk copy and component
 * storage on the virtual Read, Write and Seek, so a new stream kind needs little more than those
 * three. Read and Write report short counts, and ReadBuffer and WriteBuffer turn a short count
 * into an exception. Memory streams load and save files by way of a file stream and the atomic
 * writer.
 */
#include "vcl/streams.h"

#include "vcl/filer.h"

#include "os/files.h"
#include "os/os_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vcl {

// Measures by seeking to the end, then goes back to the remembered position, so the caller's
// position survives. It needs a stream that can seek.
int64_t TStream::Size() {
    const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {
    throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
    // A zero Count returns before Read is called, so Buffer is not touched and may be null then.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    // Zero means the whole source: it is rewound first, and an empty one leaves Count at 0, so the
    // loop does not run.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    // The buffer holds at most 65536 bytes. A copy of 150000 bytes takes three rounds: 65536,
    // 65536 and 18928.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(Count, 65536)));
    int64_t left = Count;
    while (left > 0) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

void TStream::WriteComponent(TComponent* Instance) {
    TWriter writer(*this);
    writer.WriteRootComponent(Instance);
}

TComponent* TStream::ReadComponent(TComponent* Instance) {
    TReader reader(*this);
    return reader.ReadRootComponent(Instance);
}

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
    // Seek may leave the position past the end; this test answers 0 there and keeps the
    // subtraction below positive.
    if (Count <= 0 || position_ >= Size())
        return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(Count, Size() - position_));
    std::memcpy(Buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0)
        return 0;
    // Growing also covers a position past the end, and resize fills the gap with zeros. With 4
    // bytes held and position 10, writing 2 bytes makes the size 12 and bytes 4 to 9 zero.
    if (position_ + Count > Size())
        data_.resize(static_cast<size_t>(position_ + Count));
    std::memcpy(data_.data() + position_, Buffer, static_cast<size_t>(Count));
    position_ += Count;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    switch (Origin) {
    case TSeekOrigin::soBeginning:
        position_ = Offset;
        break;
    case TSeekOrigin::soCurrent:
        position_ += Offset;
        break;
    case TSeekOrigin::soEnd:
        position_ = Size() + Offset;
        break;
    }
    // A move before the start stops at 0. There is no upper limit, since Write can extend the
    // data.
    position_ = std::max<int64_t>(position_, 0);
    return position_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    data_.resize(static_cast<size_t>(std::max<int64_t>(NewSize, 0)));
    // Shrinking pulls the position back to the new end; growing leaves it where it was.
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

// Replaces the contents with the whole of Stream, whatever its position was, and ends with this
// stream at its start, ready to be read.
void TMemoryStream::LoadFromStream(TStream& Stream) {
    Stream.SetPosition(0);
    const int64_t size = Stream.Size();
    SetSize(size);
    if (size > 0)
        Stream.ReadBuffer(data_.data(), static_cast<int32_t>(size));
    position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) {
    if (!data_.empty())
        Stream.WriteBuffer(data_.data(), static_cast<int32_t>(data_.size()));
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    SaveBytesToFile(FileName, data_.data(), data_.size());
}

void SaveBytesToFile(const std::string& FileName, const void* Data, size_t Size) {
    // Callers catch the framework's exceptions, so an OS layer error becomes EFCreateError here,
    // with the system's text kept in the message.
    try {
        os::WriteFileAtomically(FileName, {static_cast<const char*>(Data), Size});
    } catch (const os::OsError& e) {
        throw EFCreateError("Cannot create file \"" + FileName + "\". " + os::SystemErrorText(e.Code()));
    }
}

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : fileName_(FileName) {
    if (Mode == fmCreate) {
        fd_ = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
        return;
    }
    // The low two bits select the access and the share bits lie above them: fmOpenRead |
    // fmShareDenyWrite is 0x20, which masks to 0 and opens read-only.
    int flags = O_RDONLY;
    if ((Mode & 3) == fmOpenWrite)
        flags = O_WRONLY;
    else if ((Mode & 3) == fmOpenReadWrite)
        flags = O_RDWR;
    fd_ = ::open(FileName.c_str(), flags | O_CLOEXEC);
    if (fd_ < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

// Repeats a partial read or write until Count bytes moved, the end, or an error.
template <typename Transfer> int32_t TransferAll(int32_t Count, Transfer transfer) {
    // A signal that interrupts the call is retried. Another error ends the loop with the count so
    // far, so a failure shows up as a short count, which ReadBuffer and WriteBuffer report.
    int32_t done = 0;
    while (done < Count) {
        const ssize_t n = transfer(done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

} // namespace

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
    return TransferAll(Count, [&](int32_t done, size_t left) {
        return ::read(fd_, static_cast<char*>(Buffer) + done, left);
    });
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
    return TransferAll(Count, [&](int32_t done, size_t left) {
        return ::write(fd_, static_cast<const char*>(Buffer) + done, left);
    });
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    return ::lseek(fd_, Offset, whence);
}

void TFileStream::SetSize(int64_t NewSize) {
    if (::ftruncate(fd_, NewSize) != 0)
        throw EStreamError("Cannot change the size of \"" + fileName_ + "\". " + std::strerror(errno));
    // ftruncate does not move the file offset, so a position beyond the new end is brought back to
    // it.
    if (Position() > NewSize)
        SetPosition(NewSize);
}

} // namespace vcl
