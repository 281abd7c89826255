// Compiled fixed-function programs, one per key, and their uniform locations.
#pragma once

#include "gl_ffp_key.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace d3d {

class TGLProgram {
public:
    TGLProgram(GLuint program) : program_(program) {}
    ~TGLProgram();
    TGLProgram(const TGLProgram&) = delete;
    TGLProgram& operator=(const TGLProgram&) = delete;

    GLuint Name() const { return program_; }
    // The device state serial its uniforms were last set from (0: never).
    uint64_t UploadedSerial = 0;
    // -1 for a uniform the program does not use.
    GLint Location(const std::string& name);

private:
    GLuint program_;
    std::unordered_map<std::string, GLint> locations_;
};

class TGLProgramCache {
public:
    // The program of the key, built on first use; nullptr when the driver refuses it (the
    // log then holds the reason).
    TGLProgram* Get(const TFFPKey& key);
    const std::string& LastError() const { return lastError_; }
    size_t Size() const { return programs_.size(); }
    void Clear() { programs_.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<TGLProgram>> programs_;
    std::string lastError_;
};

} // namespace d3d
