/** @file ContentLoader.h Reads the content files into a ContentSet and makes the game's templates from it. */
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ContentError.h"
#include "app/ContentSet.h"

namespace engine {
class AudioLibrary;
}

// Reading never throws: every problem of every file is collected, each with its file and place, and the
// caller refuses to start on any. Reading checks each file on its own (syntax, fields, types); what spans
// files is ContentValidator's.
class ContentLoader {
public:
    // The files content/ holds, in the order they are read.
    static const std::vector<std::string>& FileNames();

    // Reads the files of `directory`; a file that is absent or unreadable is a problem of its own.
    [[nodiscard]] bool LoadDirectory(const std::filesystem::path& directory);
    // The same from texts by file name, for tests and the fuzzer, with the names of the clips there are.
    [[nodiscard]] bool LoadTexts(const std::map<std::string, std::string>& files,
                                 const std::vector<std::string>& audioClips = {});

    // Reads, then validates; true when neither found a problem.
    [[nodiscard]] bool LoadAndValidate(const std::filesystem::path& directory);

    // Makes the bus, figure and level templates and the level packs of content that validated, in the
    // current world; false (with problems) for content that has not. The buses take their sounds from
    // `clips` (none without).
    [[nodiscard]] bool Build(const engine::AudioLibrary* clips = nullptr);

    const std::vector<ContentError>& Problems() const { return problems_; }
    // One error line per problem, as Problems() has them.
    void LogProblems() const;
    const ContentSet& Content() const { return content_; }
    ContentSet& Content() { return content_; }

private:
    void ReadFile(const std::string& name, const std::string& text);

    ContentSet content_;
    std::vector<ContentError> problems_;
    bool validated_ = false;
};
