/** @file ProcessLauncher.h Starting another program beside the game, without a shell, and collecting it once
 * it has ended. */
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The arguments go to the program as they are: nothing in them is read by a shell, so a name with spaces,
// quotes or semicolons is just a name. The program inherits the game's standard streams and environment.
class ProcessLauncher {
public:
    // Starts `program` with `arguments` (what follows its own name); false, with the reason in `error`, when
    // it cannot be started (not there, not a program, no room for a process).
    static bool Launch(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       std::string& error);
    // Collects the programs started here that have ended, so that none lingers as a zombie; how many still
    // run.
    static int Collect();
    // The file of the program running now; empty where the system does not say.
    static std::filesystem::path OwnProgram();

private:
    static std::vector<pid_t>& Started();
};

} // namespace engine
