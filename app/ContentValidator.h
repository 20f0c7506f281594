/** @file ContentValidator.h The checks of the content beyond its files' syntax, across the files. */
#pragma once

#include <vector>

#include "app/ContentError.h"
#include "app/ContentSet.h"

// What `kestrova --validate` reports and what keeps the game from starting: references between files,
// seats against passengers, band order, unlocks, routes on the road network, light conflicts, spawn bands,
// the ranges of amounts, and the city on the ground (GeometryChecks).
class ContentValidator {
public:
    [[nodiscard]] static std::vector<ContentError> Validate(const ContentSet& content);
};
