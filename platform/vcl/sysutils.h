// Exceptions, formatting and the millisecond clock shared by the whole framework layer.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace vcl {

// Base of every error the framework raises; Message is what the user sees.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

#define VCL_DECLARE_EXCEPTION(Name, Base)                                                                    \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

VCL_DECLARE_EXCEPTION(EConvertError, Exception)
VCL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VCL_DECLARE_EXCEPTION(EOutOfResources, Exception)
VCL_DECLARE_EXCEPTION(EListError, Exception)
VCL_DECLARE_EXCEPTION(EStringListError, Exception)
VCL_DECLARE_EXCEPTION(EComponentError, Exception)
VCL_DECLARE_EXCEPTION(EClassNotFound, Exception)
VCL_DECLARE_EXCEPTION(EThread, Exception)
VCL_DECLARE_EXCEPTION(EInvalidPointer, Exception)
VCL_DECLARE_EXCEPTION(EStreamError, Exception)
VCL_DECLARE_EXCEPTION(EFilerError, EStreamError)
VCL_DECLARE_EXCEPTION(EReadError, EFilerError)
VCL_DECLARE_EXCEPTION(EWriteError, EFilerError)
VCL_DECLARE_EXCEPTION(EFCreateError, EStreamError)
VCL_DECLARE_EXCEPTION(EFOpenError, EStreamError)
VCL_DECLARE_EXCEPTION(EMathError, Exception)
VCL_DECLARE_EXCEPTION(EZeroDivide, EMathError)
VCL_DECLARE_EXCEPTION(ERangeError, Exception)

// A failed operating-system call; ErrorCode is the system's error number (0: none known).
class EOSError : public Exception {
public:
    explicit EOSError(const std::string& message, int32_t errorCode = 0)
        : Exception(message), ErrorCode(errorCode) {}
    int32_t ErrorCode;
};

// printf-style formatting into a std::string; used for the framework's message texts.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Milliseconds since an arbitrary start, wrapping like a 32-bit counter.
uint32_t GetTickCount();

// Replaces the clock behind GetTickCount (tests drive timers with it); an empty
// function restores the monotonic clock.
void SetTickCountSource(std::function<uint32_t()> source);

// Blocks the calling thread for the given milliseconds.
void Sleep(uint32_t milliseconds);

// Case-insensitive comparison of UTF-8 texts (<0, 0, >0).
int CompareText(const std::string& a, const std::string& b);
bool SameText(const std::string& a, const std::string& b);

} // namespace vcl
