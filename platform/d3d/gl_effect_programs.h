// The GL programs of effect passes, compiled once per device for each distinct source
// (effects loaded under several names, or passes written alike, share one), with the
// uniform values they last received.
#pragma once

#include "effect_pass.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace d3d {

class TGLEffectProgram {
public:
    explicit TGLEffectProgram(GLuint program) : program_(program) {}
    ~TGLEffectProgram();
    TGLEffectProgram(const TGLEffectProgram&) = delete;
    TGLEffectProgram& operator=(const TGLEffectProgram&) = delete;

    GLuint Name() const { return program_; }
    // Sends the pass's uniform values the program does not hold already: a new pass state
    // usually changes a matrix or two of the effect's many values, and each call costs the
    // driver a validation.
    void Send(const TEffectPassState& pass);

private:
    GLuint program_;
    const std::vector<TEffectUniform>* located_ = nullptr; // the uniforms the locations are for
    std::shared_ptr<const std::vector<TEffectUniform>> locatedKeep_;
    std::vector<GLint> locations_;
    std::vector<uint32_t> sent_; // the values as last sent, for the located uniforms
    uint64_t sentSerial_ = 0;
};

class TGLEffectPrograms {
public:
    // The program of the source, compiled on first use; nullptr when the driver refuses it
    // (error then holds the stage and the driver's log).
    TGLEffectProgram* Get(const std::shared_ptr<const TEffectProgramSource>& source, std::string& error);
    size_t Size() const { return programs_.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<TGLEffectProgram>> programs_; // by source text
    // Sources seen, kept alive so that their addresses stay theirs.
    std::unordered_map<const TEffectProgramSource*,
                       std::pair<std::shared_ptr<const TEffectProgramSource>, TGLEffectProgram*>>
        known_;
};

} // namespace d3d
