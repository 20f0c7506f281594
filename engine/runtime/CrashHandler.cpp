/** @file CrashHandler.cpp */
#include "engine/runtime/CrashHandler.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace engine {

namespace {

struct Fatal {
    int signal;
    const char* name;
};
constexpr Fatal kFatal[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
                            {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"},
                            {SIGSYS, "SIGSYS"},   {SIGQUIT, "SIGQUIT"}};

constexpr int kMaxFrames = 64;

// Written once by Install, read by the handler: plain arrays, nothing to allocate or lock.
char gPrefix[256];
std::size_t gPrefixLength = 0;
volatile int gLogFd = -1;
// The handler's own stack: a stack overflow leaves none to run on.
alignas(16) char gAlternateStack[64 * 1024];

void WriteText(int fd, const char* text, std::size_t length) {
    while (fd >= 0 && length > 0) {
        const ssize_t wrote = ::write(fd, text, length);
        if (wrote <= 0) {
            return;
        }
        text += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
}

void WriteText(int fd, const char* text) {
    WriteText(fd, text, std::strlen(text));
}

// Decimal without the C library's formatting, which is not safe in a handler.
void WriteNumber(int fd, int value) {
    char digits[16];
    int at = sizeof digits;
    unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && at > 1);
    if (value < 0) {
        digits[--at] = '-';
    }
    WriteText(fd, digits + at, sizeof digits - static_cast<std::size_t>(at));
}

void Report(int fd, int signal, void* const* frames, int count) {
    if (fd < 0) {
        return;
    }
    WriteText(fd, gPrefix, gPrefixLength);
    WriteNumber(fd, signal);
    const char* name = "unknown";
    for (const Fatal& fatal : kFatal) {
        if (fatal.signal == signal) {
            name = fatal.name;
        }
    }
    WriteText(fd, " (");
    WriteText(fd, name);
    WriteText(fd, "); stack:\n");
    backtrace_symbols_fd(frames, count, fd);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    const int savedErrno = errno;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    Report(gLogFd, signal, frames, count);
    Report(STDERR_FILENO, signal, frames, count);
    errno = savedErrno;
    // SA_RESETHAND put the default action back: raised again, the signal ends the process as it would have.
    ::raise(signal);
}

} // namespace

void CrashHandler::Install(int logFd, std::string_view version) {
    static constexpr std::string_view kOpen = "[Crash] ";
    static constexpr std::string_view kClose = " stopped by signal ";
    const std::size_t room = sizeof gPrefix - kOpen.size() - kClose.size();
    version = version.substr(0, std::min(version.size(), room));
    char* at = gPrefix;
    at = std::copy(kOpen.begin(), kOpen.end(), at);
    at = std::copy(version.begin(), version.end(), at);
    at = std::copy(kClose.begin(), kClose.end(), at);
    gPrefixLength = static_cast<std::size_t>(at - gPrefix);
    gLogFd = logFd;

    // The first backtrace() loads the unwinder (a malloc and a dlopen): done here, never in the handler.
    void* warmUp[1];
    (void)backtrace(warmUp, 1);

    stack_t alternate{};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof gAlternateStack;
    (void)sigaltstack(&alternate, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const Fatal& fatal : kFatal) {
        (void)sigaction(fatal.signal, &action, nullptr);
    }
}

} // namespace engine
