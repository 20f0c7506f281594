/** @file ContentError.h One problem found in a content file: which file, where inside it, and what is wrong.
 */
#pragma once

#include <string>

struct ContentError {
    std::string file; // as named under content/, e.g. "packs.json"
    std::string
        place; // a JSON pointer into the file, e.g. "/packs/1/levels/3/stops"; empty for the whole file
    std::string what;

    // "packs.json /packs/1/levels/3/stops: <what>", the line the game and the validator print.
    std::string ToString() const {
        return file + " " + (place.empty() ? std::string("/") : place) + ": " + what;
    }
    bool operator==(const ContentError&) const = default;
};
