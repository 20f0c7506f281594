/** @file FigureArt.h The look of a person: head and hair, body, arms and legs in clothes, on joints the
 * figure's looks turn. */
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
} // namespace engine

namespace Traffic {
class TrafficClass;
} // namespace Traffic

namespace kestrova::art {

class FigureLooks;

// Builds a standing person, 1.75 m tall with the feet on `root`'s origin and facing +z, and the FigureLooks
// that poses it from `root`'s clips (an engine::Animation on `root`, made by the caller). The clothes come
// from the figure's id, so a figure looks the same on every run; with `vary` each use of a pooled copy is
// dressed afresh. `walker` is the pedestrian, when the figure is one.
FigureLooks* BuildFigureArt(engine::GameObject* root, const std::string& figureId, bool vary,
                            Traffic::TrafficClass* walker = nullptr);

} // namespace kestrova::art
