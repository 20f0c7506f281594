/** @file PlayerVariables.h Where a bus keeps its seats, entry path, doors and camera view points. */
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "level/DirectionalArrow.h"
#include "level/PassengerSeat.h"

// On the root of every bus template, set up by the content. Seats belong to the bus object made for a level,
// so every level starts with the content's seat states.
class PlayerVariables : public engine::Behaviour {
public:
    using PassengerSeat = ::PassengerSeat;

    // A view of the bus the player camera can take.
    struct CameraViewPoint {
        // The point of the bus the camera follows and looks at.
        engine::Handle<engine::Transform> ToLookAtPoint;
        // Fixed to the point instead of chasing it.
        bool ForceAtLocation = false;
        // Metres behind the point (fixed: along the world's forward axis) and above it (fixed: world up).
        float Distance = 0.0f;
        float Height = 0.0f;
        // The camera aims this many metres above the point.
        float HeightOffset = 0.0f;
        // Follow rates of the height and the yaw.
        float HeightDamping = 2.0f;
        float RotationDamping = 3.0f;
        // Degrees: the field of view at rest and at speed, and the largest roll.
        float MinimumFOV = 50.0f;
        float MaximumFOV = 70.0f;
        float MaximumTilt = 5.0f;
        // Whether the direction arrow shows in this view, and where, relative to ToLookAtPoint.
        bool ShowArrow = true;
        engine::Vector3 ArrowOffset;
    };

    PlayerVariables() = default;
    PlayerVariables(const PlayerVariables&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;

    std::vector<PassengerSeat>& PlacesToSit() { return placesToSit; }
    const PassengerSeat& PlaceForDriverToSit() const { return placeForDriverToSit; }
    const std::vector<CameraViewPoint>& TheCameraViewPoints() const { return theCameraViewPoints; }
    const CameraViewPoint& LookAtDoorViewPoint() const { return lookAtDoorViewPoint; }
    const std::vector<engine::Handle<engine::Transform>>& PathToBus() const { return pathToBus; }
    engine::Animation* DoorAnimation() const { return doorAnimation.Get(); }
    const std::shared_ptr<engine::AnimationClip>& OpenAnimation() const { return openAnimation; }
    const std::shared_ptr<engine::AnimationClip>& CloseAnimation() const { return closeAnimation; }

    std::vector<PassengerSeat> placesToSit;
    PassengerSeat placeForDriverToSit;
    std::vector<CameraViewPoint> theCameraViewPoints;
    // The view the camera takes while passengers board.
    CameraViewPoint lookAtDoorViewPoint;
    // From outside the door to the inside of the bus, in walking order.
    std::vector<engine::Handle<engine::Transform>> pathToBus;
    engine::Handle<engine::Animation> doorAnimation;
    std::shared_ptr<engine::AnimationClip> openAnimation;
    std::shared_ptr<engine::AnimationClip> closeAnimation;
    // Points to the current stop; the selected view point carries it.
    engine::Handle<DirectionalArrow> theDirectionalArrow;
};
