/*
 * Counts GL calls by swapping libepoxy's function pointers for small hooks that count and then
 * call the driver. The macro list makes one THook per function, each with its own static state,
 * and Install enters it in a table of names and counters. TGLCallCounter installs the hooks, reads
 * or clears the counts through that table, and puts the old pointers back when it is destroyed.
 */
#include "gl_call_counter.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cassert>
#include <vector>

namespace d3d {

namespace {
// The hooks are plain functions without an object to reach, so the total lives at file level.
uint64_t calls = 0;
bool installed = false;

struct TFunctionCount {
    const char* Name;
    uint64_t* Calls;
};
std::vector<TFunctionCount> functions;

// Stands in for one of libepoxy's function pointers: counts, then calls the driver's function
// found by name (libepoxy's own pointer may still be its first-call resolver, which would
// call back through the slot).
template <auto* Slot> struct THook;
// The return and argument types are deduced from the pointer's own type, so one template fits
// every signature. Each slot gets its own set of statics.
template <class R, class... A, R (**Slot)(A...)> struct THook<Slot> {
    static inline R (*saved)(A...) = nullptr;
    static inline R (*driver)(A...) = nullptr;
    static inline uint64_t count = 0;

    static R Call(A... args) {
        ++calls;
        ++count;
        return driver(args...);
    }
    static void Install(const char* name) {
        driver = reinterpret_cast<R (*)(A...)>(eglGetProcAddress(name));
        // A function the driver doesn't offer keeps its old pointer and gets no table entry, so
        // its count reads 0. Remove skips it by the same null driver.
        if (!driver)
            return;
        count = 0;
        functions.push_back({name, &count});
        // Must be read before the slot is overwritten, or Remove would put the hook back instead
        // of the old pointer.
        saved = *Slot;
        *Slot = &Call;
    }
    static void Remove() {
        if (driver)
            *Slot = saved;
    }
};

// Every GL function the device calls.
// clang-format off
#define BRASTEL_COUNTED_GL_FUNCTIONS(X) \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer) \
    X(glBindSampler) X(glBindTexture) X(glBindVertexArray) X(glBlendColor) X(glBlendEquationSeparate) \
    X(glBlendFuncSeparate) X(glBlitFramebuffer) X(glBufferData) X(glBufferSubData) X(glClear) X(glClearColor) \
    X(glClearDepth) X(glClearStencil) X(glColorMask) X(glCompileShader) X(glCompressedTexImage2D) \
    X(glCreateProgram) X(glCreateShader) X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) \
    X(glDeleteProgram) X(glDeleteRenderbuffers) X(glDeleteSamplers) X(glDeleteShader) \
    X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) X(glDepthRange) \
    X(glDisable) X(glDrawArrays) X(glDrawBuffer) X(glDrawElements) X(glDrawElementsBaseVertex) \
    X(glEnable) X(glEnableVertexAttribArray) X(glFlush) X(glFramebufferRenderbuffer) \
    X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers) X(glGenFramebuffers) X(glGenRenderbuffers) \
    X(glGenSamplers) X(glGenTextures) X(glGenVertexArrays) X(glGetIntegerv) X(glGetProgramInfoLog) \
    X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetUniformLocation) X(glLinkProgram) \
    X(glPixelStorei) X(glPolygonMode) X(glReadPixels) X(glRenderbufferStorage) X(glSamplerParameterfv) \
    X(glSamplerParameteri) X(glScissor) X(glShaderSource) X(glStencilFuncSeparate) X(glStencilMask) \
    X(glStencilOpSeparate) X(glTexImage2D) X(glTexParameteri) X(glTexParameteriv) X(glUniform1f) \
    X(glUniform1fv) X(glUniform1i) X(glUniform2fv) X(glUniform3f) X(glUniform3fv) X(glUniform4f) X(glUniform4fv) X(glUniformMatrix4fv) \
    X(glUseProgram) X(glVertexAttribPointer) X(glViewport)
// clang-format on

#define BRASTEL_INSTALL(name) THook<&epoxy_##name>::Install(#name);
#define BRASTEL_REMOVE(name) THook<&epoxy_##name>::Remove();
} // namespace

TGLCallCounter::TGLCallCounter() {
    // A second counter would save the hooks themselves as the old pointers, and they could then
    // never be removed.
    assert(!installed);
    installed = true;
    calls = 0;
    BRASTEL_COUNTED_GL_FUNCTIONS(BRASTEL_INSTALL)
}

TGLCallCounter::~TGLCallCounter() {
    BRASTEL_COUNTED_GL_FUNCTIONS(BRASTEL_REMOVE)
    functions.clear();
    installed = false;
}

uint64_t TGLCallCounter::Count() const {
    return calls;
}

// Searches the table for the whole name, so "glClear" does not also count glClearColor.
uint64_t TGLCallCounter::Count(std::string_view function) const {
    for (const TFunctionCount& counted : functions)
        if (function == counted.Name)
            return *counted.Calls;
    return 0;
}

// Clears the total and, through the table's pointers, each hook's own count; the hooks stay in
// place.
void TGLCallCounter::Reset() {
    calls = 0;
    for (const TFunctionCount& counted : functions)
        *counted.Calls = 0;
}

} // namespace d3d
