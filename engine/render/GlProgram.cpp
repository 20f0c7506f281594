/** @file GlProgram.cpp */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Turns GLSL source into one linked program and hands out its uniform locations. Build compiles
// the vertex stage, then the fragment stage, and stores an id in program_ only after the link
// succeeds, so a zero id is the single sign of failure that Use and Uniform test. Release, shared
// by the destructor, move assignment and Build, drops the id together with the cached locations.
// Compile returns 0 after logging a failed stage, having already deleted its shader, so callers
// clean up only the shaders they received.
GLuint Compile(const std::string& name, GLenum stage, std::string_view source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    // The length is passed explicitly because a string_view need not end in a zero byte.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The reported length counts the terminating zero and is 0 when there is no log, so the buffer
    // holds at least one zero byte and c_str() below can always read it.
    std::string message(static_cast<std::size_t>(logLength > 1 ? logLength : 1), '\0');
    glGetShaderInfoLog(shader, logLength, nullptr, message.data());
    glDeleteShader(shader);
    Log::Error("Shader program " + name + ": the " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " stage does not compile: " + message.c_str());
    return 0;
}

} // namespace

GlProgram::~GlProgram() {
    Release();
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : name_(std::move(other.name_)), program_(other.program_), uniforms_(std::move(other.uniforms_)) {
    // Zeroed so that the moved-from object's destructor does not delete the program now owned
    // here.
    other.program_ = 0;
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this test, self-assignment would delete the program it is about to keep.
    if (this != &other) {
        Release();
        name_ = std::move(other.name_);
        program_ = other.program_;
        uniforms_ = std::move(other.uniforms_);
        other.program_ = 0;
    }
    return *this;
}

void GlProgram::Release() {
    if (program_ != 0) {
        glDeleteProgram(program_);
        program_ = 0;
    }
    uniforms_.clear();
}

bool GlProgram::Build(std::string name, std::string_view vertexSource, std::string_view fragmentSource,
                      const std::vector<std::string>& attributes) {
    // The old program goes first, so a failed rebuild leaves the object empty rather than still
    // drawing with the previous shader.
    Release();
    name_ = std::move(name);
    const GLuint vertex = Compile(name_, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = vertex != 0 ? Compile(name_, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (fragment == 0) {
        if (vertex != 0) {
            glDeleteShader(vertex);
        }
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect only at the next link, hence before glLinkProgram.
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        glBindAttribLocation(program, static_cast<GLuint>(i), attributes[i].c_str());
    }
    glLinkProgram(program);
    // A shader still attached is merely marked for deletion; detaching first lets the deletes
    // below free it at once.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::string message(static_cast<std::size_t>(logLength > 1 ? logLength : 1), '\0');
        glGetProgramInfoLog(program, logLength, nullptr, message.data());
        glDeleteProgram(program);
        Log::Error("Shader program " + name_ + " does not link: " + message.c_str());
        return false;
    }
    program_ = program;
    return true;
}

void GlProgram::Use() const {
    if (program_ != 0) {
        glUseProgram(program_);
    }
}

// Searches the cache linearly, then asks OpenGL. A result of -1 is cached as well, so an absent
// uniform costs one driver query per build.
int GlProgram::Uniform(std::string_view name) {
    if (program_ == 0) {
        return -1;
    }
    for (const auto& [known, location] : uniforms_) {
        if (known == name) {
            return location;
        }
    }
    std::string key(name);
    const int location = glGetUniformLocation(program_, key.c_str());
    uniforms_.emplace_back(std::move(key), location);
    return location;
}

} // namespace engine
