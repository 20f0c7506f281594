/** @file ReplayFile.h One recorded level run: what it began from, what the player did each frame and fixed
 * step, and what it booked; read and written as a small text file.
 *
 * The format, one record a line, fields apart by single spaces, texts last on their line:
 *
 *   kestrova replay 2                   the version line: this is format 2
 *   content <16 hex digits>             the content version (ContentVersion)
 *   level <pack> <level>                from 1, as the level select counts
 *   seed <number>                       the generator's seed for the run
 *   start fresh|again                   the run began with the driving scene, or as a restart inside it
 *   bus <index> driver <index> tutorial 0|1
 *   clock <accumulator> <frame> <unscaled> <fixed> <scale>
 *                                       the engine's clocks as the run was set up: the fixed-step accumulator
 *                                       (16 hex digits, a double's bits), this frame's scaled and unscaled
 *                                       seconds (8 hex digits, a float's bits), 1 when inside a fixed step,
 * the time scale t <count>x<seconds> ...             the unscaled seconds of the following frames, a float's
 * bits in hex, run-length coded c <step> <controls>                 from this fixed step of the run on, the
 * controls the bus's controller was given: letters of G(as) B(rake) L(eft) R(ight) H(andbrake) A(ssisted),
 * "-" for none p <frame> <path>                    a button clicked in this frame, by its object path
 * ("a/b/c") b <frame>                           the back key pressed in this frame k <frame> <16 hex> <8 hex>
 * checks after this frame's steps: the bus's pose and speed, and the game's next random number (the same only
 * after the same draws) r <frame> <seconds> <gold> <what>\t<measured> one receipt line (seconds and gold as
 * float bits in hex) paid <finished 0|1> <passengers> <fare> <multiplier> <gold> <assist 0|1> frames <count>
 * frames of the run after the one it was set up in end <16 hex digits>                 FNV-1a of every byte
 * before this line: a cut or changed file fails it
 *
 * Records come in this order: the header lines, then t, c, p, b, k and r lines in any order, then paid,
 * frames and end. */
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "level/Receipt.h"

namespace kestrova {

struct ReplayRecord {
    // A run replays to its result only under the rules it was driven by: the format goes up whenever what a
    // run books changes (2: a light no longer fines a bus whose front was over its line before it turned red).
    static constexpr int kFormat = 2;

    struct FrameRun {
        std::uint32_t count = 0;
        float seconds = 0.0f;
    };
    struct ControlChange {
        std::int64_t step = 0;
        std::uint8_t bits = 0;
    };
    struct Click {
        std::int64_t frame = 0;
        std::string path;
    };
    struct Check {
        std::int64_t frame = 0;
        std::uint64_t hash = 0;
        std::uint32_t chance = 0;
    };

    std::string contentVersion;
    int pack = 0;  // from 0
    int level = 0; // from 0
    std::uint64_t seed = 0;
    bool startedAgain = false;
    int bus = 0;
    int driver = 0;
    bool tutorialDone = true;
    double accumulator = 0.0;
    float frameSeconds = 0.0f;
    float unscaledSeconds = 0.0f;
    bool inFixedStep = false;
    float timeScale = 1.0f;
    std::vector<FrameRun> frames;
    std::vector<ControlChange> controls;
    std::vector<Click> clicks;
    std::vector<std::int64_t> backs;
    std::vector<Check> checks;
    Receipt receipt;
    std::int64_t frameCount = 0;

    // Appends one frame's unscaled seconds.
    void AddFrame(float seconds);
    // The unscaled seconds of frame `index` (from 0, the first after the set-up), or a negative number past
    // the end. Walks the runs from `cursor`, which the caller keeps and passes back for the next frame.
    float FrameSeconds(std::int64_t index, std::size_t& cursor, std::int64_t& runStart) const;

    std::string ToText() const;
    // The end line that seals `body` (every byte before it), as ToText writes it.
    static std::string EndLineFor(const std::string& body);
    // False, with the reason in a player's words in `error`, for a text that is not a whole replay of this
    // format: another version, a damaged line, a cut-off end.
    [[nodiscard]] bool FromText(const std::string& text, std::string& error);
};

class ReplayFile {
public:
    ReplayFile() = delete;

    // The version of the content in `contentFolder`: FNV-1a over every .json file under it, by sorted path,
    // each path, its length and its bytes. The sounds and fonts change no result, so they are left out. Empty
    // when a file cannot be read.
    static std::string ContentVersion(const std::filesystem::path& contentFolder);

    // Where the last run of a level is kept: <dataFolder>/replays/level-<pack>-<level>.replay, from 1.
    static std::filesystem::path PathFor(const std::filesystem::path& dataFolder, int pack, int level);

    // Beside the file first, flushed to disk, then renamed over it: a full disk or a crash leaves the old
    // file or the new one, never half a file. False, with the reason in `error`.
    [[nodiscard]] static bool Write(const std::filesystem::path& path, const ReplayRecord& record,
                                    std::string& error);
    // False, with the reason in `error` ("... is not a replay", "... is damaged ..."), for anything but a
    // whole replay of this format.
    [[nodiscard]] static bool Read(const std::filesystem::path& path, ReplayRecord& record,
                                   std::string& error);
};

} // namespace kestrova
