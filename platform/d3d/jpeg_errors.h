// libjpeg's default error handler ends the process. Users of libjpeg install this one
// instead and call setjmp(errors.Jump) before the first libjpeg call: a failure jumps back
// there with libjpeg's message in errors.Message; warnings are dropped.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace d3d {

struct TJpegErrors {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// The error manager to put into the compress or decompress record's `err`.
jpeg_error_mgr* InstallJpegErrors(TJpegErrors& errors);

} // namespace d3d
