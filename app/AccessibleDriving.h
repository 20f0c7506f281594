/** @file AccessibleDriving.h Puts the driving scene's accessibility helpers in place: the lights' signs and
 * palette, the red-light cue and the one-thumb assist. */
#pragma once

class ContentSet;
namespace engine {
class AudioLibrary;
}

namespace kestrova {

struct CityParts;
struct DrivingInterface;

// Call from the driving scene's builder after the city and the interface are built.
void BuildAccessibleDriving(const ContentSet& content, const engine::AudioLibrary& clips,
                            const CityParts& city, const DrivingInterface& made);

} // namespace kestrova
