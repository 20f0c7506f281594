/** @file ReplayFile.cpp */
#include "app/ReplayFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "app/ContentFiles.h"

namespace kestrova {

namespace {

// The trailing space belongs to it: the format number follows directly, and FromText finds that
// number by this length.
constexpr std::string_view kVersionLine = "kestrova replay ";
// A long level in a window is a few hundred kilobytes; anything far past that is not one of ours.
constexpr std::uintmax_t kMaximumReplayBytes = std::uintmax_t{64} << 20;

// 64-bit FNV-1a. Passing an earlier result as `hash` goes on from it, so hashing "a" and then "b"
// equals hashing "ab"; ContentVersion relies on this. The cast keeps bytes above 127 from being
// sign-extended into the upper bits.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Padded with zeros to 16 digits, because the reader refuses any other length.
std::string Hex64(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Writes the float's bits, not its decimal value, so it reads back exactly: 1.0 becomes 3f800000.
std::string Hex32(float value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    return text;
}

// Bit i stands for letter i, so 5 (bits 0 and 2) gives "GL". No bits give "-", since an empty
// field would be refused on reading. The letters and their order must match those in Controls.
std::string ControlLetters(std::uint8_t bits) {
    static constexpr char kLetters[] = "GBLRHA";
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if ((bits & (1 << i)) != 0) {
            text += kLetters[i];
        }
    }
    return text.empty() ? "-" : text;
}

// Splits on single spaces, at most `limit` fields; the last takes the rest of the line.
std::vector<std::string_view> Fields(std::string_view line, std::size_t limit) {
    std::vector<std::string_view> fields;
    // With a limit of 3, "p 12 a b" gives "p", "12" and "a b". Two spaces in a row give an empty
    // field, and an empty line gives one empty field, so the first field can be read without a
    // check. The views point into the caller's text and must not outlive it.
    while (!line.empty() && fields.size() + 1 < limit) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) {
            break;
        }
        fields.push_back(line.substr(0, space));
        line.remove_prefix(space + 1);
    }
    fields.push_back(line);
    return fields;
}

// The whole text has to be the number: "12x", "+5" and " 5" all fail, as does a value too large
// for T. After a failure `value` may still have changed, as with "12x", which leaves 12 in it.
template <class T> bool Number(std::string_view text, T& value, int base = 10) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && error == std::errc() && stop == end;
}

bool Float(std::string_view text, float& value) {
    std::uint32_t bits = 0;
    // Eight digits exactly, as Hex32 writes them; a shorter number would parse but stand for other
    // bits.
    if (text.size() != 8 || !Number(text, bits, 16)) {
        return false;
    }
    value = std::bit_cast<float>(bits);
    return true;
}

bool Flag(std::string_view text, bool& value) {
    if (text != "0" && text != "1") {
        return false;
    }
    value = text == "1";
    return true;
}

// The reverse of ControlLetters. Order does not matter, so "LG" gives 5 just as "GL" does; an
// unknown letter or an empty field is refused.
bool Controls(std::string_view text, std::uint8_t& bits) {
    bits = 0;
    if (text == "-") {
        return true;
    }
    static constexpr std::string_view kLetters = "GBLRHA";
    for (const char c : text) {
        const std::size_t at = kLetters.find(c);
        if (at == std::string_view::npos) {
            return false;
        }
        bits = static_cast<std::uint8_t>(bits | (1 << at));
    }
    return !text.empty();
}

} // namespace

void ReplayRecord::AddFrame(float seconds) {
    // Frames of equal length are kept as one run: three of 0.5 s and one of 0.25 s become {3, 0.5}
    // and {1, 0.25}. The bits are compared and not the values, so 0.0 and -0.0 stay apart and each
    // frame is given back exactly.
    if (!frames.empty() &&
        std::bit_cast<std::uint32_t>(frames.back().seconds) == std::bit_cast<std::uint32_t>(seconds)) {
        ++frames.back().count;
    } else {
        frames.push_back({1, seconds});
    }
    ++frameCount;
}

// The caller keeps `cursor` and `runStart` between calls, both 0 at first; runStart is the index
// of the first frame in run `cursor`. Reading forward then goes on from the last run instead of
// searching from the start. With runs of 3 and 2 frames, index 4 moves to cursor 1 and runStart 3,
// and takes the second run's time.
float ReplayRecord::FrameSeconds(std::int64_t index, std::size_t& cursor, std::int64_t& runStart) const {
    // The walk goes forward only, so an earlier index starts again from the first run.
    if (index < runStart) {
        cursor = 0;
        runStart = 0;
    }
    while (cursor < frames.size() && index >= runStart + frames[cursor].count) {
        runStart += frames[cursor].count;
        ++cursor;
    }
    // Past the last frame the answer is -1, which cannot be mistaken for a time read from a file,
    // as FromText refuses negative ones.
    return cursor < frames.size() ? frames[cursor].seconds : -1.0f;
}

// Writes one record a line, its first word telling the kind. The version has to come first and the
// frame count last before the end line, because FromText refuses a record after that count.
std::string ReplayRecord::ToText() const {
    std::ostringstream out;
    out << kVersionLine << kFormat << "\n";
    out << "content " << contentVersion << "\n";
    // Counted from 1 in the text and from 0 in memory; FromText takes the 1 off again.
    out << "level " << pack + 1 << " " << level + 1 << "\n";
    out << "seed " << seed << "\n";
    out << "start " << (startedAgain ? "again" : "fresh") << "\n";
    out << "bus " << bus << " driver " << driver << " tutorial " << (tutorialDone ? 1 : 0) << "\n";
    out << "clock " << Hex64(std::bit_cast<std::uint64_t>(accumulator)) << " " << Hex32(frameSeconds) << " "
        << Hex32(unscaledSeconds) << " " << (inFixedStep ? 1 : 0) << " " << Hex32(timeScale) << "\n";
    // Sixteen runs a line keep the lines short enough to read.
    for (std::size_t i = 0; i < frames.size(); i += 16) {
        out << "t";
        for (std::size_t j = i; j < std::min(frames.size(), i + 16); ++j) {
            out << " " << frames[j].count << "x" << Hex32(frames[j].seconds);
        }
        out << "\n";
    }
    for (const ControlChange& change : controls) {
        out << "c " << change.step << " " << ControlLetters(change.bits) << "\n";
    }
    // The path goes last because it may hold spaces; the reader takes all the rest of the line as
    // the path.
    for (const Click& click : clicks) {
        out << "p " << click.frame << " " << click.path << "\n";
    }
    for (const std::int64_t frame : backs) {
        out << "b " << frame << "\n";
    }
    for (const Check& check : checks) {
        char chance[9];
        std::snprintf(chance, sizeof chance, "%08x", static_cast<unsigned>(check.chance));
        out << "k " << check.frame << " " << Hex64(check.hash) << " " << chance << "\n";
    }
    // A tab parts the two texts, since both may hold spaces. The reader splits at the first tab
    // and at line ends, so `what` must hold no tab and neither text a line break.
    for (const ReceiptLine& line : receipt.lines) {
        out << "r " << line.frame << " " << Hex32(line.seconds) << " " << Hex32(line.gold) << " "
            << Hex32(line.happiness) << " " << static_cast<int>(line.kind) << " " << line.what << "\t"
            << line.measured << "\n";
    }
    out << "paid " << (receipt.finished ? 1 : 0) << " " << receipt.passengers << " " << receipt.fare << " "
        << Hex32(receipt.multiplier) << " " << receipt.goldPaid << " " << (receipt.assistOn ? 1 : 0) << "\n";
    out << "frames " << frameCount << "\n";
    std::string text = out.str();
    // The sum covers everything written so far, including the line break before "end".
    text += EndLineFor(text);
    return text;
}

std::string ReplayRecord::EndLineFor(const std::string& body) {
    return "end " + Hex64(Fnv1a(body)) + "\n";
}

// Checks the end line and its sum first, then reads the body line by line. The record is emptied
// at the start, and a refusal part way leaves the lines read until then in it, so its contents
// count only when this returns true.
bool ReplayRecord::FromText(const std::string& text, std::string& error) {
    *this = ReplayRecord();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the version line.
    if (text.rfind(kVersionLine, 0) != 0) {
        error = "it is not a replay of this game";
        return false;
    }
    // The end line first: a file cut short or changed anywhere is refused before any of it is believed.
    const std::size_t endAt = text.rfind("\nend ");
    // The last line break also keeps the length below from wrapping round: the text must then be
    // at least one character longer than the "\nend " that was found.
    if (endAt == std::string::npos || text.empty() || text.back() != '\n') {
        error = "it is cut short (its end line is missing)";
        return false;
    }
    // Skips the 5 characters of "\nend " and drops the final line break. With the mark at 100 and
    // 16 digits the text is 122 long, and 122 - 100 - 6 = 16.
    const std::string_view endLine(text.data() + endAt + 5, text.size() - endAt - 6);
    std::uint64_t sum = 0;
    if (endLine.size() != 16 || !Number(endLine, sum, 16) ||
        sum != Fnv1a(std::string_view(text.data(), endAt + 1))) {
        error = "it is damaged (its check sum does not match what it holds)";
        return false;
    }
    const std::string_view body(text.data(), endAt + 1);
    std::size_t position = 0;
    int lineNumber = 0;
    bool sawPaid = false;
    bool sawFrames = false;
    int header = 0;
    // Returns false so that a refusal can be written as one return; it reads lineNumber at the
    // time of the call.
    auto bad = [&](const std::string& why) {
        error = "it is damaged: line " + std::to_string(lineNumber) + " " + why;
        return false;
    };
    while (position < body.size()) {
        // The body ends with a line break, so one is found for each line and `newline` needs no
        // check.
        const std::size_t newline = body.find('\n', position);
        const std::string_view line = body.substr(position, newline - position);
        position = newline + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            int format = 0;
            // The prefix was matched above and holds no line break, so the first line is at least
            // that long and substr cannot throw.
            if (!Number(line.substr(kVersionLine.size()), format)) {
                return bad("is not a version line");
            }
            // Another format gets a message of its own, as such a file is whole and not damaged.
            if (format != kFormat) {
                error = "it is of replay format " + std::to_string(format) + ", and this game reads format " +
                        std::to_string(kFormat);
                return false;
            }
            continue;
        }
        // The longest record of fixed size has 7 fields. Allowing 8 makes a surplus field show in
        // the size, so the line is refused instead of the surplus being joined to the last value.
        const std::vector<std::string_view> f = Fields(line, 8);
        const std::string_view key = f[0];
        if (sawFrames) {
            return bad("follows the frame count");
        }
        // The version must have 16 characters, so the empty one that ContentVersion returns on
        // failure is not accepted here.
        if (key == "content" && f.size() == 2 && f[1].size() == 16) {
            contentVersion = std::string(f[1]);
            ++header;
        } else if (key == "level" && f.size() == 3) {
            // Checked while still counted from 1, so "level 0 1" is refused before it could become
            // pack -1.
            if (!Number(f[1], pack) || !Number(f[2], level) || pack < 1 || level < 1) {
                return bad("names no level");
            }
            --pack;
            --level;
            ++header;
        } else if (key == "seed" && f.size() == 2) {
            if (!Number(f[1], seed)) {
                return bad("has no seed");
            }
            ++header;
        } else if (key == "start" && f.size() == 2 && (f[1] == "fresh" || f[1] == "again")) {
            startedAgain = f[1] == "again";
            ++header;
        } else if (key == "bus" && f.size() == 6 && f[2] == "driver" && f[4] == "tutorial") {
            if (!Number(f[1], bus) || !Number(f[3], driver) || !Flag(f[5], tutorialDone) || bus < 0 ||
                driver < 0) {
                return bad("names no bus and driver");
            }
            ++header;
        } else if (key == "clock" && f.size() == 6) {
            std::uint64_t bits = 0;
            if (f[1].size() != 16 || !Number(f[1], bits, 16) || !Float(f[2], frameSeconds) ||
                !Float(f[3], unscaledSeconds) || !Flag(f[4], inFixedStep) || !Float(f[5], timeScale)) {
                return bad("is not a clock");
            }
            accumulator = std::bit_cast<double>(bits);
            ++header;
        } else if (key == "t") {
            // Taken apart by hand, because a line holds up to sixteen runs and Fields stopped
            // splitting at 8.
            for (std::string_view rest = line.substr(1); !rest.empty();) {
                if (rest.front() != ' ') {
                    return bad("has a frame time out of place");
                }
                rest.remove_prefix(1);
                // Without a further space find gives npos; the smaller of the two is then the end
                // of the line.
                const std::size_t space = std::min(rest.find(' '), rest.size());
                const std::string_view run = rest.substr(0, space);
                rest.remove_prefix(space);
                const std::size_t x = run.find('x');
                FrameRun parsed;
                // The time is tested as "not at least zero" because NaN fails each comparison:
                // "below zero" would let it in. A run of no frames is refused as well.
                if (x == std::string_view::npos || !Number(run.substr(0, x), parsed.count) ||
                    parsed.count == 0 || !Float(run.substr(x + 1), parsed.seconds) ||
                    !(parsed.seconds >= 0.0f)) {
                    return bad("has a frame time that is not one");
                }
                frames.push_back(parsed);
            }
        } else if (key == "c" && f.size() == 3) {
            ControlChange change;
            // Steps must strictly rise, as one step has one state of the controls.
            if (!Number(f[1], change.step) || !Controls(f[2], change.bits) ||
                (!controls.empty() && change.step <= controls.back().step)) {
                return bad("is not a change of controls after the one before");
            }
            controls.push_back(change);
        } else if (key == "p" && Fields(line, 3).size() == 3) {
            const std::vector<std::string_view> g = Fields(line, 3);
            Click click;
            // Unlike control changes, two clicks may share a frame; they just may not go back in
            // time. The same holds for the back key below.
            if (!Number(g[1], click.frame) || g[2].empty() ||
                (!clicks.empty() && click.frame < clicks.back().frame)) {
                return bad("is not a click after the one before");
            }
            click.path = std::string(g[2]);
            clicks.push_back(std::move(click));
        } else if (key == "b" && f.size() == 2) {
            std::int64_t frame = 0;
            if (!Number(f[1], frame) || (!backs.empty() && frame < backs.back())) {
                return bad("is not a back key after the one before");
            }
            backs.push_back(frame);
        } else if (key == "k" && f.size() == 4) {
            Check check;
            // The lengths are tested as well, since Number alone would take a hash that had lost
            // digits.
            if (!Number(f[1], check.frame) || f[2].size() != 16 || !Number(f[2], check.hash, 16) ||
                f[3].size() != 8 || !Number(f[3], check.chance, 16)) {
                return bad("is not a check");
            }
            checks.push_back(check);
        } else if (key == "r" && Fields(line, 7).size() == 7) {
            const std::vector<std::string_view> g = Fields(line, 7);
            ReceiptLine entry;
            int kind = 0;
            const std::size_t tab = g[6].find('\t');
            // The kind is checked against the enum's range before the cast, so a number outside it
            // never becomes a Kind. A kind added after Other would be refused until this bound is
            // moved.
            if (!Number(g[1], entry.frame) || !Float(g[2], entry.seconds) || !Float(g[3], entry.gold) ||
                !Float(g[4], entry.happiness) || !Number(g[5], kind) || kind < 0 ||
                kind > static_cast<int>(ReceiptLine::Kind::Other) || tab == std::string_view::npos) {
                return bad("is not a receipt line");
            }
            entry.kind = static_cast<ReceiptLine::Kind>(kind);
            entry.what = std::string(g[6].substr(0, tab));
            entry.measured = std::string(g[6].substr(tab + 1));
            receipt.lines.push_back(std::move(entry));
        } else if (key == "paid" && f.size() == 7) {
            if (!Flag(f[1], receipt.finished) || !Number(f[2], receipt.passengers) ||
                !Number(f[3], receipt.fare) || !Float(f[4], receipt.multiplier) ||
                !Number(f[5], receipt.goldPaid) || !Flag(f[6], receipt.assistOn)) {
                return bad("is not a payment");
            }
            sawPaid = true;
        } else if (key == "frames" && f.size() == 2) {
            std::int64_t recorded = 0;
            // The frame count closes the body, so all runs are in by now and their sum can be held
            // against it.
            for (const FrameRun& run : frames) {
                recorded += run.count;
            }
            if (!Number(f[1], frameCount) || frameCount != recorded) {
                return bad("counts other frames than the file holds");
            }
            sawFrames = true;
        } else {
            return bad("is not a replay record");
        }
    }
    // The six are content, level, seed, start, bus and clock. One of them repeated on top of a
    // full set makes seven and is refused too.
    if (header != 6 || !sawPaid || !sawFrames) {
        error = "it is damaged: its header, payment or frame count is missing";
        return false;
    }
    return true;
}

// One hash over the names and texts of the .json files below the folder. The names are relative to
// it, so the same content in another place has the same version. An empty result means that
// something could not be read.
std::string ReplayFile::ContentVersion(const std::filesystem::path& contentFolder) {
    std::vector<std::filesystem::path> files;
    std::error_code failed;
    // The calls that take an error code report trouble there instead of throwing, and the loop
    // stops at the first one.
    for (std::filesystem::recursive_directory_iterator it(contentFolder, failed), end; !failed && it != end;
         it.increment(failed)) {
        if (it->path().extension() == ".json" && it->is_regular_file(failed)) {
            files.push_back(it->path().lexically_relative(contentFolder));
        }
    }
    if (failed) {
        return {};
    }
    // The order in which a directory is listed is not defined; unsorted, the same files could give
    // different hashes.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::filesystem::path& file : files) {
        std::string text;
        // ReadText returns a problem, or nothing when it succeeded, so true here means failure. A
        // version that left a file out would be misleading.
        if (ContentFiles::ReadText(contentFolder / file, text)) {
            return {};
        }
        const std::string name = file.generic_string();
        hash = Fnv1a(name, hash);
        // The size marks where the name ends and the text begins. Without it a file "a" holding
        // "bc" and a file "ab" holding "c" would hash alike.
        hash = Fnv1a(std::to_string(text.size()), hash);
        hash = Fnv1a(text, hash);
    }
    return Hex64(hash);
}

// Pack 0 and level 1 give replays/level-1-2.replay. There is one name per level, so writing a new
// run replaces the one kept before.
std::filesystem::path ReplayFile::PathFor(const std::filesystem::path& dataFolder, int pack, int level) {
    return dataFolder / "replays" /
           ("level-" + std::to_string(pack + 1) + "-" + std::to_string(level + 1) + ".replay");
}

// Writes the text to a ".new" file beside the target, flushes it to disk and then renames it over
// the target. A failure on the way removes the new file and leaves the earlier replay as it was.
bool ReplayFile::Write(const std::filesystem::path& path, const ReplayRecord& record, std::string& error) {
    std::error_code failed;
    // Its failure is not reported here: without the folder the open below fails and gives the
    // message.
    std::filesystem::create_directories(path.parent_path(), failed);
    const std::string text = record.ToText();
    const std::filesystem::path written = path.string() + ".new";
    const int file = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        error = "cannot write " + written.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(file, text.data() + done, text.size() - done);
        // A write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted
        // call is tried again, while a result of 0 is reported as a full disk, since repeating it
        // might never end.
        if (wrote <= 0) {
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            error = "cannot write " + written.string() + ": " +
                    std::generic_category().message(wrote < 0 ? errno : ENOSPC);
            ::close(file);
            std::filesystem::remove(written, failed);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    const bool synced = ::fsync(file) == 0;
    // Kept at once because close may overwrite errno. The close comes first in the test below, so
    // the file is closed even when the flush failed.
    const int syncError = errno;
    if (::close(file) != 0 || !synced) {
        error = "cannot write " + written.string() + ": " +
                std::generic_category().message(synced ? errno : syncError);
        std::filesystem::remove(written, failed);
        return false;
    }
    // The rename swaps the file in one step, so a reader finds the old replay or the new one and
    // never half of one. It has to follow the flush: otherwise a power cut could leave the new
    // name on unwritten data.
    std::filesystem::rename(written, path, failed);
    if (failed) {
        error = "cannot replace " + path.string() + ": " + failed.message();
        std::filesystem::remove(written, failed);
        return false;
    }
    return true;
}

// A file that cannot be read, or is above the size limit, leaves `record` untouched; one that
// FromText refuses has already overwritten it.
bool ReplayFile::Read(const std::filesystem::path& path, ReplayRecord& record, std::string& error) {
    std::string text;
    if (const std::optional<std::string> problem = ContentFiles::ReadText(path, text, kMaximumReplayBytes)) {
        error = "The replay " + path.string() + " cannot be read: " + *problem;
        return false;
    }
    std::string why;
    if (!record.FromText(text, why)) {
        error = "The replay " + path.string() + " is refused: " + why + ".";
        return false;
    }
    return true;
}

} // namespace kestrova
