/** @file TrafficTrain.cpp */
#include "traffic/TrafficTrain.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "traffic/TrafficManager.h"

namespace Traffic {

namespace {
// The collider's box in the object's own axes, scaled: its z size is the length along the track.
engine::Bounds OwnBounds(const engine::Component& part) {
    const auto* collider = part.GetGameObject().GetComponentInChildren<engine::Collider>(true);
    // Without a collider the box is all zeros, so the train adds no length of its own. MakeCarts
    // compares against that same zero box to decide whether to measure, so it tries again at the
    // next placement.
    if (collider == nullptr) {
        return {};
    }
    const engine::Bounds local = collider->LocalBounds();
    // Extents are half sizes, multiplied axis by axis: a half length of 6 at a z scale of 2
    // becomes 12, a length of 24.
    const engine::Vector3 scale = part.GetTransform().LocalScale();
    return {local.center,
            engine::Vector3{local.extents.x * scale.x, local.extents.y * scale.y, local.extents.z * scale.z}};
}
// Scratch lists kept between calls: registering walks a part's tree at every placement.
std::vector<engine::MeshRenderer*>& ScratchRenderers() {
    // The list is shared by all calls on a thread and still holds the previous part's entries, so
    // a caller clears it before filling it and must not keep the reference's contents past the
    // next Register.
    static thread_local std::vector<engine::MeshRenderer*> renderers;
    return renderers;
}
std::vector<engine::Collider*>& ScratchColliders() {
    static thread_local std::vector<engine::Collider*> colliders;
    return colliders;
}
// Renderers and colliders a part of a train is expected to have at most, children included.
constexpr std::size_t kPartPieces = 16;
} // namespace

// A fresh instance filters its very first line for trains, whatever its template says.
TrafficTrain::TrafficTrain() {
    train = true;
}

// Cart lists, registration slots, setOff_ and the saved delay start from their defaults; the delay
// is taken over from delayTimer when the copy is first placed.
TrafficTrain::TrafficTrain(const TrafficTrain& other)
    : TrafficClass(other), delayTimer(other.delayTimer), minAmountOfCarts(other.minAmountOfCarts),
      maxAmountOfCarts(other.maxAmountOfCarts), typeOfCartsForThisTrain(other.typeOfCartsForThisTrain),
      allCartsAreSame(other.allCartsAreSame), myBounds(other.myBounds) {}

void TrafficTrain::Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                              TrafficManager* _theTrafficManager) {
    // TrafficUpdate counts delayTimer down and never refills it, so the set-up value is saved here
    // for FirstPlacementAgain to restore.
    if (firstInitialize) {
        baseDelayTimer_ = delayTimer;
    }
    TrafficClass::Initialize(_startWayPoint, _playerCar, _theTrafficManager);
    // Set after the base call so that these values win. The train stands still until TrafficUpdate
    // calls ResumeMoving.
    move = false;
    car = false;
    pedestrian = false;
    train = true;
    setOff_ = false;

    // The old carts go first, so that MakeCarts finds them among the spares. MakeCarts reads
    // currentLine, reachedEnd and the speeds, which therefore have to be settled before this
    // point.
    DestroyCarts();
    MakeCarts();

    // The slots are used again, with the room their lists had, so a placement allocates nothing once the
    // train has been placed with as many carts before.
    registered_ = 0;
    // The train takes slot 0 and its live carts the slots after it.
    Register(*this);
    for (const engine::Handle<TrafficTrainCart>& cart : myTrainCarts) {
        if (TrafficTrainCart* live = cart.Get()) {
            Register(*live);
        }
    }
    // Slots left from a longer train lose their owner but keep their lists' room. After a
    // placement with 5 carts, one with 2 uses slots 0 to 2 and resets 3 to 5, so that retired
    // carts are no longer found or switched.
    for (std::size_t i = registered_; i < toChangeInEnabled.size(); ++i) {
        toChangeInEnabled[i].first.Reset();
    }
    // TakeCart has switched the cart objects on, so their renderers and colliders have to be
    // disabled here; TrafficUpdate enables them part by part.
    SetAllInActive();
}

void TrafficTrain::FirstPlacementAgain() {
    // Before any placement the saved delay has not been taken yet and delayTimer is still the
    // set-up value.
    if (!firstInitialize) {
        delayTimer = baseDelayTimer_;
    }
}

void TrafficTrain::DestroyCarts() {
    for (const engine::Handle<TrafficTrainCart>& cart : myTrainCarts) {
        RetireCart(cart.Get());
    }
    myTrainCarts.clear();
}

void TrafficTrain::RetireCart(TrafficTrainCart* cart) {
    // A cart already being destroyed must not enter the spares, where TakeCart could hand it out
    // again.
    if (cart == nullptr || cart->GetGameObject().IsDestroying()) {
        return;
    }
    // Switched off and kept for the train's next placement, like the train itself in the pool.
    cart->GetGameObject().SetActive(false);
    spareCarts_.emplace_back(cart);
}

TrafficTrainCart* TrafficTrain::TakeCart(TrafficTrainCart& kind, engine::Transform* parent) {
    // Only a spare copied from the same template fits; destroyed spares are passed over.
    for (std::size_t i = 0; i < spareCarts_.size(); ++i) {
        TrafficTrainCart* spare = spareCarts_[i].Get();
        if (spare == nullptr || spare->madeFrom.Get() != &kind) {
            continue;
        }
        // The last spare fills the gap, which avoids shifting the list; the order of spares has no
        // meaning.
        spareCarts_[i] = spareCarts_.back();
        spareCarts_.pop_back();
        spare->GetGameObject().SetActive(true);
        // Active becomes false here although the object was just switched on: it tells whether the
        // cart's parts are shown, not whether its object is active.
        spare->ResetForReuse();
        return spare;
    }
    return MakeCart(kind, parent);
}

TrafficTrainCart* TrafficTrain::MakeCart(TrafficTrainCart& kind, engine::Transform* parent) {
    engine::GameObject* copy = engine::Instantiate(kind.GetGameObject(), parent);
    auto* cart = copy != nullptr ? copy->GetComponent<TrafficTrainCart>() : nullptr;
    if (cart != nullptr) {
        // TakeCart matches spares by this handle, so a cart without it would never be reused.
        cart->madeFrom = &kind;
    }
    return cart;
}

void TrafficTrain::PrepareCarts() {
    // The most carts a placement can draw, of each kind (all may be of one).
    const int most = std::max(minAmountOfCarts, maxAmountOfCarts - 1);
    engine::Transform* parent = GetTransform().Parent();
    for (const engine::Handle<TrafficTrainCart>& handle : typeOfCartsForThisTrain) {
        TrafficTrainCart* kind = handle.Get();
        if (kind == nullptr) {
            continue;
        }
        // Spares at hand are counted first, so a repeated call only tops up: with 4 wanted and 3
        // kept, one is made.
        int have = 0;
        for (const engine::Handle<TrafficTrainCart>& spare : spareCarts_) {
            have += spare.Get() != nullptr && spare.Get()->madeFrom.Get() == kind ? 1 : 0;
        }
        for (; have < most; ++have) {
            TrafficTrainCart* cart = MakeCart(*kind, parent);
            // A failed copy ends the work for this template only; the others are still tried.
            if (cart == nullptr) {
                break;
            }
            cart->GetGameObject().SetName("Train Cart");
            RetireCart(cart);
        }
    }
    spareCarts_.reserve(spareCarts_.size() + typeOfCartsForThisTrain.size());
    myTrainCarts.reserve(static_cast<std::size_t>(most));
    // The registration slots of the train and its most carts, unused until a placement fills them.
    const std::size_t slots = static_cast<std::size_t>(most) + 1;
    for (std::size_t i = toChangeInEnabled.size(); i < slots; ++i) {
        toChangeInEnabled.emplace_back();
    }
    for (auto& [owner, parts] : toChangeInEnabled) {
        parts.theRenderers.reserve(kPartPieces);
        parts.theColliders.reserve(kPartPieces);
    }
    ScratchRenderers().reserve(kPartPieces);
    ScratchColliders().reserve(kPartPieces);
}

void TrafficTrain::OnDeactivated() {
    TrafficClass::OnDeactivated();
    // A train switched off in mid-run still has carts in play; they join the spares here.
    DestroyCarts();
}

void TrafficTrain::MakeCarts() {
    if (typeOfCartsForThisTrain.empty()) {
        return;
    }
    const int count = engine::Random::Range(minAmountOfCarts, maxAmountOfCarts);
    // A zero box means not measured yet. Once taken, the box is kept for later placements.
    if (myBounds == engine::Bounds{}) {
        myBounds = OwnBounds(*this);
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 back = -transform.Forward();
    // The offset runs from the train's centre to its rear, then grows by half a cart before and
    // half a cart after each placement. A train of length 20 with carts of 10 starts at 10 and
    // puts the cart centres at 15, 25 and 35.
    float offset = myBounds.Size().z * 0.5f;
    const WayPointManager::Line* firstLine = currentLine.Get();
    TrafficTrainCart* drawn = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || !allCartsAreSame) {
            const auto pick = static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(typeOfCartsForThisTrain.size())));
            drawn = typeOfCartsForThisTrain[pick].Get();
        }
        // An empty template entry costs the train a cart but leaves no gap in the spacing, as the
        // offset has not moved.
        if (drawn == nullptr) {
            continue;
        }
        // Carts are made beside the train, not under it. Register collects whole subtrees, so
        // carts below the train would appear and vanish together with it.
        TrafficTrainCart* cart = TakeCart(*drawn, transform.Parent());
        if (cart == nullptr) {
            continue;
        }
        engine::GameObject* copy = &cart->GetGameObject();
        char name[32];
        std::snprintf(name, sizeof name, "Train Cart %d", i);
        // A reused cart often bears the right name already. The number counts draws, so a skipped
        // draw leaves its number out.
        if (copy->Name() != name) {
            copy->SetName(name);
        }
        offset += cart->MyBounds().Size().z * 0.5f;
        copy->GetTransform().SetPositionAndRotation(transform.Position() + back * offset,
                                                    transform.Rotation());
        offset += cart->MyBounds().Size().z * 0.5f;
        // Carts keep their spacing only at the train's speed.
        cart->movementSpeed = movementSpeed;
        cart->rotationSpeed = rotationSpeed;
        cart->MoveableClass::Initialize(StartWayPoint(), playerCar.Get(), theTrafficManager.Get());
        cart->theTrain = this;
        // The cart first drives up to where the train was placed, then runs the train's lines from its first.
        if (firstLine != nullptr && !reachedEnd) {
            cart->nextLines.push_back(currentLine);
        }
        myTrainCarts.emplace_back(cart);
    }
}

void TrafficTrain::Register(MoveableClass& part) {
    if (registered_ == toChangeInEnabled.size()) {
        toChangeInEnabled.emplace_back();
    }
    auto& [owner, parts] = toChangeInEnabled[registered_++];
    owner = &part;
    parts.theRenderers.clear();
    parts.theColliders.clear();
    std::vector<engine::MeshRenderer*>& renderers = ScratchRenderers();
    std::vector<engine::Collider*>& colliders = ScratchColliders();
    renderers.clear();
    part.GetGameObject().GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* renderer : renderers) {
        parts.theRenderers.emplace_back(renderer);
    }
    colliders.clear();
    part.GetGameObject().GetComponentsInChildren(colliders, true);
    for (engine::Collider* collider : colliders) {
        parts.theColliders.emplace_back(collider);
    }
}

TrafficTrain::ImportantParts* TrafficTrain::PartsOf(const MoveableClass* part) {
    // Unused slots have an empty owner, which a null part would match.
    if (part == nullptr) {
        return nullptr;
    }
    for (auto& [owner, parts] : toChangeInEnabled) {
        if (owner == part) {
            return &parts;
        }
    }
    return nullptr;
}

void TrafficTrain::SetAllInActive() {
    for (auto& [owner, parts] : toChangeInEnabled) {
        if (MoveableClass* part = owner.Get()) {
            ChangeActiveStateRenderers(part, false, false);
        }
    }
}

void TrafficTrain::ChangeActiveStateRenderers(MoveableClass* objectOfMeshRenderers, bool activity,
                                              bool /*checkIfContains*/) {
    // A part that is not registered has nothing to switch, asked to check or not.
    ImportantParts* parts = PartsOf(objectOfMeshRenderers);
    if (parts == nullptr) {
        return;
    }
    for (const engine::Handle<engine::MeshRenderer>& handle : parts->theRenderers) {
        if (engine::MeshRenderer* renderer = handle.Get()) {
            renderer->SetEnabled(activity);
        }
    }
    for (const engine::Handle<engine::Collider>& handle : parts->theColliders) {
        if (engine::Collider* collider = handle.Get()) {
            collider->SetEnabled(activity);
        }
    }
}

void TrafficTrain::TrafficUpdate() {
    const float delta = engine::Time::Delta();
    if (delayTimer > 0.0f) {
        delayTimer -= delta;
        // The update that takes the timer below zero goes on to set off at once: 0.01 left and a
        // step of 0.016 give -0.006. The timer then stays there, so later placements do not wait.
        if (delayTimer >= 0.0f) {
            return;
        }
    }
    // Runs once per placement. A train that found no way on when it was placed stays hidden.
    if (!setOff_) {
        setOff_ = true;
        if (!reachedEnd) {
            ChangeActiveStateRenderers(this, true, true);
            ResumeMoving();
        }
    }
    // The train steps before its carts, so a line it takes in this step is already queued when a
    // cart needs it.
    if (move) {
        Move();
    }
    std::size_t ended = 0;
    for (const engine::Handle<TrafficTrainCart>& handle : myTrainCarts) {
        TrafficTrainCart* cart = handle.Get();
        if (cart == nullptr || cart->ReachedEnd()) {
            ++ended;
            continue;
        }
        cart->MoveCart(delta);
        // ReachedBegin is already true for a fresh or reset cart, so a cart is shown after its
        // first step.
        if (!cart->Active && cart->ReachedBegin()) {
            ChangeActiveStateRenderers(cart, true, true);
            cart->Active = true;
        }
    }
    // Ended carts are taken away from the front as they come; they are not needed for the next train.
    ended = std::min(ended, myTrainCarts.size());
    for (std::size_t i = 0; i < ended; ++i) {
        RetireCart(myTrainCarts[i].Get());
    }
    myTrainCarts.erase(myTrainCarts.begin(), myTrainCarts.begin() + static_cast<std::ptrdiff_t>(ended));

    // This comes last because leaving play can switch the train off, which empties its cart list.
    // With no group given, the manager searches its own groups for the train.
    if (reachedEnd && myTrainCarts.empty()) {
        if (TrafficManager* manager = theTrafficManager.Get()) {
            manager->RemoveTraffic(this, nullptr);
        }
    }
}

void TrafficTrain::GetNewLine() {
    TrafficClass::GetNewLine();
    // With no new line, currentLine must not be queued again, or the carts would run it twice.
    if (reachedEnd) {
        return;
    }
    for (const engine::Handle<TrafficTrainCart>& handle : myTrainCarts) {
        if (TrafficTrainCart* cart = handle.Get()) {
            cart->nextLines.push_back(currentLine);
        }
    }
}

// Only the train's own parts are hidden. Its object stays active, because TrafficUpdate still has
// to drive the carts over their queued lines.
void TrafficTrain::ReachedEnd() {
    reachedEnd = true;
    ChangeActiveStateRenderers(this, false, true);
}

const MoveableClass* TrafficTrain::LastPart() const {
    // Destroyed carts are skipped from the rear, so the result is the last one still alive.
    for (auto it = myTrainCarts.rbegin(); it != myTrainCarts.rend(); ++it) {
        if (const TrafficTrainCart* cart = it->Get()) {
            return cart;
        }
    }
    return this;
}

void TrafficTrain::VisitHandles(engine::HandleVisitor& visit) {
    TrafficClass::VisitHandles(visit);
    visit(typeOfCartsForThisTrain, myTrainCarts, wayPointPath, spareCarts_);
    for (auto& [owner, parts] : toChangeInEnabled) {
        visit(owner, parts.theRenderers, parts.theColliders);
    }
}

} // namespace Traffic
