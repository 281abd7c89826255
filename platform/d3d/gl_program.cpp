/*
 * Builds GL programs from generated shader text and keeps one per key. On a miss, Get generates
 * both sources, links them and wraps the result in a TGLProgram, which looks up the uniforms and
 * deletes the program when destroyed. All of this needs a current GL context, destruction
 * included.
 */
#include "gl_program.h"

#include "gl_ffp_shaders.h"

namespace d3d {

TGLProgram::TGLProgram(GLuint program) : program_(program), uniforms_(PrepareFFPUniforms(program)) {}

TGLProgram::~TGLProgram() {
    glDeleteProgram(program_);
}

namespace {
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // With the source appended, line numbers in the driver's log can be matched to the
        // generated text.
        error = ShaderLog(shader) + "\n" + source;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    // A failed vertex stage skips the fragment stage, so error still holds the vertex log and a
    // zero vertex tells which stage to name. glDeleteShader ignores 0.
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!fragment) {
        glDeleteShader(vertex);
        error = std::string(vertex ? "fragment" : "vertex") + " stage: " + error;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go with the program, so a failed link
    // has just the program to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = "link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

TGLProgram* TGLProgramCache::Get(const TFFPKey& key) {
    const TFFPKeyWords words = PackFFPKey(key);
    const auto found = programs_.find(words);
    if (found != programs_.end())
        return found->second.get();
    const GLuint program = LinkProgram(FFPVertexShader(key), FFPFragmentShader(key), lastError_);
    // Nothing is stored for a refused key, so the next Get for it compiles again.
    if (!program)
        return nullptr;
    auto& slot = programs_[words];
    // The map holds pointers, so programs handed out earlier stay where they are when it rehashes;
    // Clear destroys them.
    slot = std::make_unique<TGLProgram>(program);
    return slot.get();
}

} // namespace d3d
