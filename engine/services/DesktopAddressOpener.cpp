/** @file DesktopAddressOpener.cpp */
#include "engine/services/DesktopAddressOpener.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Checks a web address, then starts a separate program with it and reports whether that start
// succeeded. Open runs Admit before calling the spawner, so a replacement spawner also receives
// only admitted addresses. The default spawner passes the new pid to a detached thread that reaps
// the child, so the program's exit status never reaches the caller.
void* WaitForChild(void* argument) {
    const auto pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(argument));
    int status = 0;
    // A signal can interrupt the wait, which is then retried; any other error ends the loop.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

} // namespace

DesktopAddressOpener::DesktopAddressOpener() : spawner_(&DesktopAddressOpener::SpawnDetached) {}

DesktopAddressOpener::DesktopAddressOpener(Spawner spawner) : spawner_(std::move(spawner)) {}

bool DesktopAddressOpener::Open(std::string_view address) {
    if (!Admit(address)) {
        return false;
    }
    return spawner_({"xdg-open", std::string(address)});
}

bool DesktopAddressOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    std::vector<char*> arguments;
    for (const std::string& argument : argv) {
        // These pointers borrow from argv, which outlives the spawn call; the cast only satisfies
        // the char* signature.
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // The mask was already copied into the attributes while empty, so the set can be reused.
    // Resetting SIGPIPE matters because an ignored signal stays ignored across exec.
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // The mask and default set above take effect only when their flags are given here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    // The error number is returned directly, so errno is not consulted.
    const int error = posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("Could not start \"" + argv[0] + "\": " + std::strerror(error));
        return false;
    }

    pthread_attr_t threadAttributes;
    pthread_attr_init(&threadAttributes);
    pthread_attr_setdetachstate(&threadAttributes, PTHREAD_CREATE_DETACHED);
    pthread_t waiter;
    // The pid travels by value inside the pointer, so the thread needs nothing from this stack
    // frame.
    const int threadError = pthread_create(&waiter, &threadAttributes, &WaitForChild,
                                           reinterpret_cast<void*>(static_cast<std::intptr_t>(pid)));
    pthread_attr_destroy(&threadAttributes);
    if (threadError != 0) {
        // Started all the same; without a waiter it stays a zombie until the game exits.
        Log::Warning("Could not start a thread to wait for \"" + argv[0] + "\": " + std::strerror(threadError));
    }
    return true;
}

} // namespace engine
