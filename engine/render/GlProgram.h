/** @file GlProgram.h One linked OpenGL shader program, its compile errors logged, its uniforms looked up
 * once. */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Needs a current OpenGL 3.3 core context for every call but the constructor. A program that failed to
// compile or link is not Valid() and Use() leaves the previous program bound; the reason went to the log
// once, with the program's name, so a broken shader shows as a missing pass instead of a crash.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;

    // Compiles both stages and links them; the attribute locations are bound before linking, in the order
    // given (location 0 first). False, with the compiler's or linker's message logged, on failure.
    [[nodiscard]] bool Build(std::string name, std::string_view vertexSource, std::string_view fragmentSource,
                             const std::vector<std::string>& attributes = {});
    bool Valid() const { return program_ != 0; }
    void Use() const;
    std::uint32_t Id() const { return program_; }

    // -1 for a uniform the program does not have (the driver removed it, or it was never declared); the
    // setters ignore -1, as OpenGL does. Looked up by name once and cached.
    int Uniform(std::string_view name);

private:
    void Release();

    std::string name_;
    std::uint32_t program_ = 0;
    std::vector<std::pair<std::string, int>> uniforms_;
};

} // namespace engine
