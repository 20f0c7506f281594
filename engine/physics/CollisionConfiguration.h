/** @file CollisionConfiguration.h How Bullet makes contacts here: boxes on meshes, mesh seams. Internal. */
#pragma once

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet finds one contact point per triangle and step between a box and a mesh, which lets a box that
// lands flat on a road tip over and slide; perturbed extra points settle it at once. Round shapes keep the
// plain algorithm: perturbing them invents contacts that roll them away.
//
// It also smooths contacts on the shared edges of a mesh's triangles (for objects that ask for it), so that
// nothing is knocked sideways crossing a road's seams.
class CollisionConfiguration final : public btDefaultCollisionConfiguration {
public:
    CollisionConfiguration();

    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int type0, int type1) override;

private:
    btConvexConvexAlgorithm::CreateFunc flatOnMesh_;
};

} // namespace engine
