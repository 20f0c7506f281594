/** @file HandleVisitor.h Lets copying reach every handle field of a component without per-class code. */
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/scene/Handle.h"

namespace engine {

// A component lists its handle fields once, in VisitHandles:
//     void VisitHandles(HandleVisitor& visit) override { Base::VisitHandles(visit); visit(target, waypoints); }
// Copying a tree then rewrites every listed handle that pointed into the original so it points into the copy.
class HandleVisitor {
public:
    virtual ~HandleVisitor() = default;
    virtual void Visit(HandleBase& handle) = 0;

    template <class... Fields>
    void operator()(Fields&... fields) {
        (VisitField(fields), ...);
    }

private:
    void VisitField(HandleBase& handle) { Visit(handle); }
    template <class T>
    void VisitField(std::vector<T>& handles) {
        for (T& handle : handles) {
            VisitField(handle);
        }
    }
    template <class T, std::size_t N>
    void VisitField(std::array<T, N>& handles) {
        for (T& handle : handles) {
            VisitField(handle);
        }
    }
};

} // namespace engine
