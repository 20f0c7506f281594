/** @file CollisionConfiguration.cpp */
#include "engine/physics/CollisionConfiguration.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace engine {

namespace {

// Bullet calls this for contacts of objects flagged for it (our meshes); it does nothing unless one side
// is a triangle of a mesh with edge information.
bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                     const btCollisionObjectWrapper* wrap1, int part1, int index1) {
    btAdjustInternalEdgeContacts(point, wrap1, wrap0, part1, index1);
    btAdjustInternalEdgeContacts(point, wrap0, wrap1, part0, index0);
    return true;
}

bool Flat(int type) {
    return type == BOX_SHAPE_PROXYTYPE || type == CONVEX_HULL_SHAPE_PROXYTYPE;
}

} // namespace

CollisionConfiguration::CollisionConfiguration() : flatOnMesh_(m_pdSolver) {
    flatOnMesh_.m_numPerturbationIterations = 3;
    flatOnMesh_.m_minimumPointsPerturbationThreshold = 3;
    // Bullet has one such hook for the whole process; every world sets the same one.
    gContactAddedCallback = &SmoothMeshEdges;
}

btCollisionAlgorithmCreateFunc* CollisionConfiguration::getCollisionAlgorithmCreateFunc(int type0,
                                                                                        int type1) {
    if ((Flat(type0) && type1 == TRIANGLE_SHAPE_PROXYTYPE) ||
        (type0 == TRIANGLE_SHAPE_PROXYTYPE && Flat(type1))) {
        return &flatOnMesh_;
    }
    return btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(type0, type1);
}

} // namespace engine
