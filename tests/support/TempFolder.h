/** @file TempFolder.h A fresh folder per test under $TMPDIR (or /tmp), removed with everything in it. */
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Whole-file helpers for byte-for-byte comparisons. Read gives nothing for a missing file.
    static std::optional<std::string> Read(const std::string& path);
    static void Write(const std::string& path, std::string_view bytes);

private:
    std::string path_;
};

} // namespace engine::test
