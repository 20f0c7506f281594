/** @file LayeredBroadphase.cpp */
#include "engine/physics/LayeredBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Layers with no more proxies than this are tested one by one; with more, through a grid over the ground.
constexpr std::size_t kFewProxies = 24;
// An index pays while its layers hold at most half the tree; past that the tree itself is as good.
constexpr std::size_t kShareOfTree = 2;
constexpr float kCell = 16.0f;
// A volume wider than this many cells, or a ray longer, goes the tree's way.
constexpr float kWideCells = 4.0f;
constexpr long kMostRayCells = 64;

// The proxy's place in its list, kept with its object: every proxy here stands for a collision object,
// and nothing else of the engine uses that index.
int SlotOf(const btBroadphaseProxy& proxy) {
    return static_cast<const btCollisionObject*>(proxy.m_clientObject)->getUserIndex3();
}
void SetSlot(btBroadphaseProxy& proxy, int slot) {
    static_cast<btCollisionObject*>(proxy.m_clientObject)->setUserIndex3(slot);
}

} // namespace

std::size_t LayeredBroadphase::ListOf(int mask) {
    const auto bits = static_cast<std::uint32_t>(mask);
    if (bits != 0 && (bits & (bits - 1)) == 0) {
        return static_cast<std::size_t>(__builtin_ctz(bits));
    }
    return kLists - 1;
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int shapeType, void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask, btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
    std::vector<btDbvtProxy*>& list = lists_[ListOf(collisionFilterMask)];
    SetSlot(*proxy, static_cast<int>(list.size()));
    list.push_back(static_cast<btDbvtProxy*>(proxy));
    ++epoch_;
    return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    std::vector<btDbvtProxy*>& list = lists_[ListOf(proxy->m_collisionFilterMask)];
    const auto slot = static_cast<std::size_t>(SlotOf(*proxy));
    list[slot] = list.back();
    SetSlot(*list[slot], static_cast<int>(slot));
    list.pop_back();
    SetSlot(*proxy, -1);
    ++epoch_;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    ++epoch_;
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Proxies that stood still move to the tree of standing ones here, with tighter volumes.
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    ++epoch_;
}

void LayeredBroadphase::resetPool(btDispatcher* dispatcher) {
    btDbvtBroadphase::resetPool(dispatcher);
    ++epoch_;
}

std::size_t LayeredBroadphase::CountOf(LayerMask layers, std::size_t enough) const {
    std::size_t count = lists_[kLists - 1].size();
    for (LayerMask rest = layers; rest != 0 && count <= enough; rest &= rest - 1) {
        count += lists_[static_cast<std::size_t>(__builtin_ctz(rest))].size();
    }
    return count;
}

template <class Visitor> void LayeredBroadphase::ForEachProxy(LayerMask layers, Visitor&& visit) const {
    for (btDbvtProxy* proxy : lists_[kLists - 1]) {
        visit(proxy);
    }
    for (LayerMask rest = layers; rest != 0; rest &= rest - 1) {
        for (btDbvtProxy* proxy : lists_[static_cast<std::size_t>(__builtin_ctz(rest))]) {
            visit(proxy);
        }
    }
}

bool LayeredBroadphase::Passes(const btDbvtProxy& proxy, const btVector3& from,
                               const btBroadphaseRayCallback& ray) {
    // As btDbvt::rayTestInternal tests each node on the way (with no bounds of a swept shape): a volume that
    // holds the leaf's passes wherever the leaf's does, so the walk reaches every leaf that passes.
    const btDbvtVolume& volume = proxy.leaf->volume;
    const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
    btScalar tmin = 1.0f;
    return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.0f, ray.m_lambda_max);
}

bool LayeredBroadphase::WalkedBefore(const btDbvtProxy* a, const btDbvtProxy* b) const {
    const btDbvtNode* x = a->leaf;
    const btDbvtNode* y = b->leaf;
    int depthX = 0;
    int depthY = 0;
    const btDbvtNode* rootX = x;
    const btDbvtNode* rootY = y;
    for (; rootX->parent != nullptr; rootX = rootX->parent) {
        ++depthX;
    }
    for (; rootY->parent != nullptr; rootY = rootY->parent) {
        ++depthY;
    }
    if (rootX != rootY) {
        return rootX == m_sets[0].m_root; // the moving tree is walked first
    }
    for (; depthX > depthY; --depthX) {
        x = x->parent;
    }
    for (; depthY > depthX; --depthY) {
        y = y->parent;
    }
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    // The walk pushes a node's first child, then its second, and pops the second first.
    return x->parent->childs[1] == x;
}

void LayeredBroadphase::Deliver(btBroadphaseRayCallback& callback) {
    if (passed_.size() > 1) {
        std::sort(passed_.begin(), passed_.end(),
                  [this](const btDbvtProxy* a, const btDbvtProxy* b) { return WalkedBefore(a, b); });
    }
    for (btDbvtProxy* proxy : passed_) {
        callback.process(proxy);
    }
}

LayeredBroadphase::Index* LayeredBroadphase::IndexFor(LayerMask layers, std::size_t count) {
    const std::size_t tree =
        static_cast<std::size_t>(m_sets[0].m_leaves) + static_cast<std::size_t>(m_sets[1].m_leaves);
    if (count * kShareOfTree > tree) {
        return nullptr;
    }
    Index* pick = nullptr;
    for (Index& index : indexes_) {
        if (index.layers == layers) {
            pick = &index;
            break;
        }
    }
    if (pick == nullptr) {
        // The one used longest ago makes room.
        pick = &indexes_[0];
        for (Index& index : indexes_) {
            if (index.lastUse < pick->lastUse) {
                pick = &index;
            }
        }
        pick->layers = layers;
        pick->epoch = 0;
    }
    pick->lastUse = ++uses_;
    if (pick->epoch != epoch_) {
        Build(*pick, layers);
    }
    return pick;
}

void LayeredBroadphase::Build(Index& index, LayerMask layers) {
    index.epoch = epoch_;
    index.proxies.clear();
    index.always.clear();
    index.rects.clear();
    constexpr float kWide = kWideCells * kCell;
    ForEachProxy(layers, [&](btDbvtProxy* proxy) {
        const btDbvtVolume& volume = proxy->leaf->volume;
        const CellGrid::Rect rect{volume.Mins().x(), volume.Mins().z(), volume.Maxs().x(), volume.Maxs().z()};
        // Not finite, or so wide that it would fill many cells: every ray tests it.
        if (!(rect.maxX - rect.minX <= kWide) || !(rect.maxZ - rect.minZ <= kWide)) {
            index.always.push_back(proxy);
            return;
        }
        index.proxies.push_back(proxy);
        index.rects.push_back(rect);
    });
    index.stamps.assign(index.proxies.size(), 0);
    // Cells of a size that the few proxies spread over a city fill some of them: a grid of the city in small
    // cells would cost each build far more than its proxies.
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    for (std::size_t i = 0; i < index.rects.size(); ++i) {
        const CellGrid::Rect& r = index.rects[i];
        minX = i == 0 ? r.minX : std::fmin(minX, r.minX);
        minZ = i == 0 ? r.minZ : std::fmin(minZ, r.minZ);
        maxX = i == 0 ? r.maxX : std::fmax(maxX, r.maxX);
        maxZ = i == 0 ? r.maxZ : std::fmax(maxZ, r.maxZ);
    }
    const double most = 4.0 * static_cast<double>(index.rects.size()) + 16.0;
    float cell = kCell;
    while (cell < 4096.0f && (std::floor((static_cast<double>(maxX) - minX) / cell) + 1.0) *
                                     (std::floor((static_cast<double>(maxZ) - minZ) / cell) + 1.0) >
                                 most) {
        cell *= 2.0f;
    }
    index.grid.Build(index.rects, cell);
}

void LayeredBroadphase::RayTestLayers(const btVector3& from, const btVector3& to, LayerMask layers,
                                      btBroadphaseRayCallback& callback) {
    const bool finite = std::isfinite(from.x()) && std::isfinite(from.y()) && std::isfinite(from.z()) &&
                        std::isfinite(to.x()) && std::isfinite(to.y()) && std::isfinite(to.z());
    if (!shortcuts_ || !finite) {
        rayTest(from, to, callback);
        return;
    }
    passed_.clear();
    // Counted only as far as the choice needs: a ray after every layer goes the tree's way at once.
    const std::size_t tree =
        static_cast<std::size_t>(m_sets[0].m_leaves) + static_cast<std::size_t>(m_sets[1].m_leaves);
    const std::size_t count = CountOf(layers, std::max(kFewProxies, tree / kShareOfTree));
    if (count <= kFewProxies) {
        ForEachProxy(layers, [&](btDbvtProxy* proxy) {
            if (Passes(*proxy, from, callback)) {
                passed_.push_back(proxy);
            }
        });
        Deliver(callback);
        return;
    }
    Index* index = IndexFor(layers, count);
    if (index == nullptr) {
        rayTest(from, to, callback);
        return;
    }
    // The ray's bounds on the ground, a little wider than rounding could ever make the walk's test.
    const float slack = 0.01f + 1e-5f * std::fmax(std::fmax(std::fabs(from.x()), std::fabs(from.z())),
                                                  std::fmax(std::fabs(to.x()), std::fabs(to.z())));
    const CellGrid::Rect area{std::fmin(from.x(), to.x()) - slack, std::fmin(from.z(), to.z()) - slack,
                              std::fmax(from.x(), to.x()) + slack, std::fmax(from.z(), to.z()) + slack};
    int x0 = 0;
    int z0 = 0;
    int x1 = 0;
    int z1 = 0;
    if (index->grid.Cells(area, x0, z0, x1, z1)) {
        if (static_cast<long>(x1 - x0 + 1) * static_cast<long>(z1 - z0 + 1) > kMostRayCells) {
            rayTest(from, to, callback);
            return;
        }
        const std::uint64_t stamp = ++rayStamp_;
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                index->grid.VisitCell(x, z, [&](int item) {
                    const auto at = static_cast<std::size_t>(item);
                    if (index->stamps[at] == stamp) {
                        return;
                    }
                    index->stamps[at] = stamp;
                    if (Passes(*index->proxies[at], from, callback)) {
                        passed_.push_back(index->proxies[at]);
                    }
                });
            }
        }
    }
    for (btDbvtProxy* proxy : index->always) {
        if (Passes(*proxy, from, callback)) {
            passed_.push_back(proxy);
        }
    }
    Deliver(callback);
}

} // namespace engine
