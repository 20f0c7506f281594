/** @file GameIcon.h The game's icon, a city bus on a rounded tile, drawn by code at any size. */
#pragma once

#include <vector>

namespace kestrova {

// RGBA, 8 bits a channel, top row first, not premultiplied: size x size pixels, each sampled 4 x 4 times.
// Below 32 pixels the window bars, door and hub caps are left out, which would only blur. The desktop's
// icons (drawn at build time) and the window's (drawn at start) are both this picture. Empty for a size
// under 1.
std::vector<unsigned char> DrawGameIcon(int size);

} // namespace kestrova
