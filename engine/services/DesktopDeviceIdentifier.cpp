/** @file DesktopDeviceIdentifier.cpp */
#include "engine/services/DesktopDeviceIdentifier.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/random.h>
#include <unistd.h>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

constexpr std::size_t kHexDigits = 32;

std::string NewIdentifier() {
    std::array<unsigned char, kHexDigits / 2> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    if (filled < bytes.size()) {
        std::random_device device; // a kernel without getrandom: still the system's entropy source
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// What the file holds, at most a little more than an identifier's length; nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path, bool& exists) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOTDIR: some folder on the way is a file, so there is no identifier file either.
    exists = fd >= 0 || (errno != ENOENT && errno != ENOTDIR);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text(kHexDigits + 2, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
}

// Written to a temporary file, synced and renamed over: a crash leaves the old file or the new one,
// never half of one.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    if (!ok) {
        error = std::strerror(errno);
    }
    ::close(fd);
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

DesktopDeviceIdentifier::DesktopDeviceIdentifier(std::string folder) : folder_(std::move(folder)) {}

bool DesktopDeviceIdentifier::IsValid(std::string_view text) {
    if (text.size() != kHexDigits) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::string DesktopDeviceIdentifier::Identifier() {
    std::lock_guard lock(mutex_);
    if (!identifier_.empty()) {
        return identifier_;
    }
    const std::string path = FilePath();
    bool exists = false;
    std::optional<std::string> stored = ReadSmallFile(path, exists);
    if (stored) {
        std::string_view text = *stored;
        if (!text.empty() && text.back() == '\n') {
            text.remove_suffix(1); // an editor's final newline is no damage
        }
        if (IsValid(text)) {
            identifier_ = Lowered(std::string(text));
            return identifier_;
        }
    }
    if (exists) {
        Log::Warning("Replacing the damaged device identifier file \"" + path + "\"");
    }
    identifier_ = NewIdentifier();
    std::error_code ignored; // a folder that cannot be made shows up as the write failing
    std::filesystem::create_directories(folder_, ignored);
    std::string error;
    if (!WriteFileAtomically(path, identifier_ + "\n", error)) {
        Log::Warning("Could not store the device identifier in \"" + path + "\": " + error +
                     "; it holds for this run only");
    }
    return identifier_;
}

} // namespace engine
