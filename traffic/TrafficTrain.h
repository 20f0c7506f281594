/** @file TrafficTrain.h A train of the traffic: a locomotive on the lines that allow trains, with a random
 * number of carts following it. */
#pragma once

#include <utility>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficClass.h"
#include "traffic/TrafficTrainCart.h"

namespace Traffic {

// Placed, the train and its carts are hidden; once the delay after its first placement has run out it
// shows itself and sets off, and each cart shows itself as it starts to move. Every line the train takes is
// queued on each cart, so the carts run the same lines in the same order. At the end of the network the train
// hides; it leaves play once its last cart has ended too.
class TrafficTrain : public TrafficClass {
public:
    // A part's renderers and colliders, children included, switched on and off together.
    struct ImportantParts {
        std::vector<engine::Handle<engine::MeshRenderer>> theRenderers;
        std::vector<engine::Handle<engine::Collider>> theColliders;
    };

    TrafficTrain();
    // The set-up only: the carts and parts of a train in play are its own.
    TrafficTrain(const TrafficTrain& other);

    void Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                    TrafficManager* _theTrafficManager) override;
    void TrafficUpdate() override;
    void GetNewLine() override;
    void ReachedEnd() override;
    // Switched off (back into the pool, a restart): the carts are switched off with it and kept for its next
    // placement.
    void OnDeactivated() override;
    // Makes, switched off, the most carts of each kind a placement can draw, so that placing the train while
    // driving allocates nothing. Called when the level starts.
    void PrepareCarts();

    void SetAllInActive();
    void ChangeActiveStateRenderers(MoveableClass* objectOfMeshRenderers, bool activity,
                                    bool checkIfContains);

    // The train's running part: the train itself while it has no carts, else its last cart.
    const MoveableClass* LastPart() const;

    void VisitHandles(engine::HandleVisitor& visit) override;

    // Seconds after the first placement before the train sets off; later placements start at once.
    float delayTimer = 2.0f;
    // The next placement counts as the first again and waits the delay: a level's first train waits alike
    // however many trains earlier levels of the session placed.
    void FirstPlacementAgain();
    // The cart count is drawn in [minAmountOfCarts, maxAmountOfCarts).
    int minAmountOfCarts = 0;
    int maxAmountOfCarts = 5;
    std::vector<engine::Handle<TrafficTrainCart>> typeOfCartsForThisTrain;
    // One template drawn for all the carts of a train.
    bool allCartsAreSame = false;
    // Front first.
    std::vector<engine::Handle<TrafficTrainCart>> myTrainCarts;
    std::vector<std::pair<engine::Handle<MoveableClass>, ImportantParts>> toChangeInEnabled;
    std::vector<engine::Handle<WayPoint>> wayPointPath;
    // Of the train's own collider, in its own axes; taken at the first placement.
    engine::Bounds myBounds;

private:
    void MakeCarts();
    void DestroyCarts();
    // A cart that has run is switched off and kept; a kept one of the kind is taken before a new copy is
    // made.
    void RetireCart(TrafficTrainCart* cart);
    TrafficTrainCart* TakeCart(TrafficTrainCart& kind, engine::Transform* parent);
    TrafficTrainCart* MakeCart(TrafficTrainCart& kind, engine::Transform* parent);
    void Register(MoveableClass& part);
    ImportantParts* PartsOf(const MoveableClass* part);

    // The current placement has set off.
    bool setOff_ = false;
    // The delay the instance was first placed with.
    float baseDelayTimer_ = 2.0f;
    // Carts switched off, waiting for a placement; and the slots of toChangeInEnabled in use.
    std::vector<engine::Handle<TrafficTrainCart>> spareCarts_;
    std::size_t registered_ = 0;
};

} // namespace Traffic
