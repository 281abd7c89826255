/*
 * Hands out one linked GL program per distinct pair of shader texts and keeps its uniforms in step
 * with the pass being drawn. Get looks a source up by address, then by text, and links only when
 * both miss. Send compares the pass's values with its copy of the last ones and uploads the
 * differences. It uses glUniform calls, which act on the program in use, so that program must be
 * bound before Send.
 */
#include "gl_effect_programs.h"

#include "gl_program.h"

#include <algorithm>
#include <bit>

namespace d3d {

TGLEffectProgram::~TGLEffectProgram() {
    glDeleteProgram(program_);
}

void TGLEffectProgram::Send(const TEffectPassState& pass) {
    if (pass.Serial == sentSerial_)
        return;
    sentSerial_ = pass.Serial;
    // The layout is recognised by its address; locatedKeep_ holds it so that no other layout can
    // take that address meanwhile.
    if (located_ != pass.Uniforms.get()) {
        locatedKeep_ = pass.Uniforms;
        located_ = locatedKeep_.get();
        locations_.clear();
        for (const TEffectUniform& uniform : *located_)
            locations_.push_back(glGetUniformLocation(program_, uniform.Name.c_str()));
        sent_.clear(); // nothing known to be held for this layout
    }
    const bool known = sent_.size() == pass.Values.size();
    for (size_t i = 0; i < located_->size(); ++i) {
        const GLint location = locations_[i];
        if (location < 0)
            continue; // not read by this pass
        const TEffectUniform& uniform = (*located_)[i];
        const uint32_t* words = pass.Values.data() + uniform.Offset;
        // Non-float uniforms compare the single word that glUniform1i sends.
        const size_t count = uniform.Scalar == TEffectScalar::Float ? uniform.Components : 1;
        if (known && std::equal(words, words + count, sent_.data() + uniform.Offset))
            continue;
        if (uniform.Scalar != TEffectScalar::Float) {
            glUniform1i(location, GLint(words[0]));
            continue;
        }
        const auto* floats = reinterpret_cast<const GLfloat*>(words);
        switch (uniform.Components) {
        case 1:
            glUniform1fv(location, 1, floats);
            break;
        case 2:
            glUniform2fv(location, 1, floats);
            break;
        case 3:
            glUniform3fv(location, 1, floats);
            break;
        case 4:
            glUniform4fv(location, 1, floats);
            break;
        // Untransposed, their rows become GL's columns: a translation in words 12 to 14 lands in
        // the fourth column.
        default: // D3DX's row-vector matrices, as they lie in memory
            glUniformMatrix4fv(location, 1, GL_FALSE, floats);
            break;
        }
    }
    sent_ = pass.Values;
}

TGLEffectProgram* TGLEffectPrograms::Get(const std::shared_ptr<const TEffectProgramSource>& source,
                                         std::string& error) {
    const auto known = known_.find(source.get());
    if (known != known_.end())
        return known->second.second;
    // The NUL keeps "ab" + "c" apart from "a" + "bc".
    std::string key = source->Vertex;
    key += '\0';
    key += source->Fragment;
    auto& program = programs_[key];
    if (!program) {
        const GLuint name = LinkProgram(source->Vertex, source->Fragment, error);
        if (!name) {
            // operator[] has already made an empty entry; it goes, so that a later call links
            // again.
            programs_.erase(key);
            return nullptr;
        }
        program = std::make_unique<TGLEffectProgram>(name);
    }
    known_[source.get()] = {source, program.get()};
    return program.get();
}

} // namespace d3d
