// Compiled fixed-function programs, one per key, with their uniform locations and what of
// the device state their uniforms hold.
#pragma once

#include "gl_ffp_key.h"
#include "gl_ffp_uniforms.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace d3d {

// Compiles and links a program; 0 when the driver refuses it, with error naming the stage
// (or the link) and holding the driver's log.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

class TGLProgram {
public:
    // Takes a linked program and finds its uniforms.
    explicit TGLProgram(GLuint program);
    ~TGLProgram();
    TGLProgram(const TGLProgram&) = delete;
    TGLProgram& operator=(const TGLProgram&) = delete;

    GLuint Name() const { return program_; }
    const TFFPUniforms& Uniforms() const { return uniforms_; }
    // The state groups its uniforms were last sent from.
    TStateSeen Seen;

private:
    GLuint program_;
    TFFPUniforms uniforms_;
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
    std::unordered_map<TFFPKeyWords, std::unique_ptr<TGLProgram>, TFFPKeyHash> programs_;
    std::string lastError_;
};

} // namespace d3d
