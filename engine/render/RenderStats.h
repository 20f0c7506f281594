/** @file RenderStats.h What one frame cost the GPU side: draw calls and triangles over every pass. */
#pragma once

#include <cstdint>

namespace engine {

struct RenderStats {
    std::uint32_t drawCalls = 0;
    std::uint64_t triangles = 0;
    std::uint32_t shadowDrawCalls = 0;
    std::uint64_t shadowTriangles = 0;
    // Renderers seen and those culled away this frame, for the benchmarks.
    std::uint32_t renderersVisited = 0;
    std::uint32_t renderersCulled = 0;

    void Add(const RenderStats& other) {
        drawCalls += other.drawCalls;
        triangles += other.triangles;
        shadowDrawCalls += other.shadowDrawCalls;
        shadowTriangles += other.shadowTriangles;
        renderersVisited += other.renderersVisited;
        renderersCulled += other.renderersCulled;
    }
};

} // namespace engine
