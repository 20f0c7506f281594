/** @file ContentFiles.cpp */
#include "app/ContentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/sound/AudioDecoder.h"
#include "engine/sound/AudioLibrary.h"

std::optional<std::string> ContentFiles::ReadText(const std::filesystem::path& path, std::string& text,
                                                  std::uintmax_t limit) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. The checks are made on the
    // open descriptor, so what is checked is what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::string(errno == ENOENT ? "missing file: " : "") + "cannot read " + path.string() + ": " +
               std::strerror(errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::string("cannot read ") + path.string() + ": " + std::strerror(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return "cannot read " + path.string() + ": not a regular file";
    }
    if (static_cast<std::uintmax_t>(status.st_size) > limit) {
        return "cannot read " + path.string() + ": " + std::to_string(status.st_size) +
               " bytes, more than the " + std::to_string(limit) + " a content file may have";
    }
    // Room for one byte more than fstat saw, so that a file still growing (or a size that lies, as in /proc)
    // is read on, but never past the limit.
    const auto most = static_cast<std::size_t>(limit) + 1;
    std::string read(std::min(static_cast<std::size_t>(status.st_size) + 1, most), '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == read.size()) {
            if (have > limit) {
                return "cannot read " + path.string() + ": more than the " + std::to_string(limit) +
                       " bytes a content file may have";
            }
            read.resize(std::min(read.size() * 2, most));
        }
        const ssize_t got = ::read(fd, read.data() + have, read.size() - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::string("cannot read ") + path.string() + ": " + std::strerror(errno);
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    read.resize(have);
    text = std::move(read);
    return std::nullopt;
}

std::vector<ContentError> ContentFiles::CheckClips(const std::filesystem::path& audioFolder) {
    std::vector<ContentError> problems;
    std::error_code error;
    const std::vector<std::filesystem::path> files =
        engine::AudioLibrary::SoundFiles(audioFolder.string(), error);
    for (const std::filesystem::path& file : files) {
        // The decoder says what is wrong in its warning; that line becomes the problem's text.
        engine::CaptureLogSink said;
        engine::Log::AddSink(&said);
        const bool decoded = engine::AudioDecoder::LoadFile(file.string()) != nullptr;
        engine::Log::RemoveSink(&said);
        if (!decoded) {
            const std::vector<std::string> lines = said.Lines(engine::LogLevel::Warning);
            problems.push_back({"audio/" + file.filename().string(), "",
                                lines.empty() ? std::string("does not decode") : lines.front()});
        }
    }
    return problems;
}
