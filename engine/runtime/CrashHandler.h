/** @file CrashHandler.h A last line in the log when the process is stopped by a signal it does not handle. */
#pragma once

#include <string_view>

namespace engine {

// For SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS and SIGQUIT (those that end the process with
// a core dump; SIGINT and SIGTERM stay with the window, which turns them into a quit): writes
//
//     [Crash] Kestrova 1.1 (content 1.0) stopped by signal 11 (SIGSEGV); stack:
//     <one line per frame, as backtrace_symbols_fd writes it>
//
// to the log file and to standard error, then lets the signal end the process as it would have (its exit
// status and core dump unchanged). Only async-signal-safe calls run in the handler: the message is made at
// install time, the descriptor is opened by the caller beforehand, the stack is walked on a stack of its own
// (a stack overflow still gets its line). The save needs nothing here: each of its writes is a transaction.
class CrashHandler {
public:
    CrashHandler() = delete;

    // `logFd` stays open until the process ends (-1: standard error only). `version` names the program.
    // Installing again replaces the descriptor and the version.
    static void Install(int logFd, std::string_view version);
};

} // namespace engine
