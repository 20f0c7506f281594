/** @file TrafficTrain.cpp */
#include "traffic/TrafficTrain.h"

#include <algorithm>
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
    if (collider == nullptr) {
        return {};
    }
    const engine::Bounds local = collider->LocalBounds();
    const engine::Vector3 scale = part.GetTransform().LocalScale();
    return {local.center,
            engine::Vector3{local.extents.x * scale.x, local.extents.y * scale.y, local.extents.z * scale.z}};
}
} // namespace

// A fresh instance filters its very first line for trains, whatever its template says.
TrafficTrain::TrafficTrain() {
    train = true;
}

TrafficTrain::TrafficTrain(const TrafficTrain& other)
    : TrafficClass(other), delayTimer(other.delayTimer), minAmountOfCarts(other.minAmountOfCarts),
      maxAmountOfCarts(other.maxAmountOfCarts), typeOfCartsForThisTrain(other.typeOfCartsForThisTrain),
      allCartsAreSame(other.allCartsAreSame), myBounds(other.myBounds) {}

void TrafficTrain::Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                              TrafficManager* _theTrafficManager) {
    TrafficClass::Initialize(_startWayPoint, _playerCar, _theTrafficManager);
    move = false;
    car = false;
    pedestrian = false;
    train = true;
    setOff_ = false;

    DestroyCarts();
    MakeCarts();

    toChangeInEnabled.clear();
    Register(*this);
    for (const engine::Handle<TrafficTrainCart>& cart : myTrainCarts) {
        if (TrafficTrainCart* live = cart.Get()) {
            Register(*live);
        }
    }
    SetAllInActive();
}

void TrafficTrain::DestroyCarts() {
    for (const engine::Handle<TrafficTrainCart>& cart : myTrainCarts) {
        if (TrafficTrainCart* old = cart.Get(); old != nullptr && !old->GetGameObject().IsDestroying()) {
            engine::Destroy(&old->GetGameObject());
        }
    }
    myTrainCarts.clear();
}

void TrafficTrain::OnDeactivated() {
    TrafficClass::OnDeactivated();
    DestroyCarts();
}

void TrafficTrain::MakeCarts() {
    if (typeOfCartsForThisTrain.empty()) {
        return;
    }
    const int count = engine::Random::Range(minAmountOfCarts, maxAmountOfCarts);
    if (myBounds == engine::Bounds{}) {
        myBounds = OwnBounds(*this);
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 back = -transform.Forward();
    float offset = myBounds.Size().z * 0.5f;
    const WayPointManager::Line* firstLine = currentLine.Get();
    TrafficTrainCart* drawn = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || !allCartsAreSame) {
            const auto pick = static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(typeOfCartsForThisTrain.size())));
            drawn = typeOfCartsForThisTrain[pick].Get();
        }
        if (drawn == nullptr) {
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(drawn->GetGameObject(), transform.Parent());
        auto* cart = copy != nullptr ? copy->GetComponent<TrafficTrainCart>() : nullptr;
        if (cart == nullptr) {
            continue;
        }
        copy->SetName("Train Cart " + std::to_string(i));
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
    ImportantParts parts;
    std::vector<engine::MeshRenderer*> renderers;
    part.GetGameObject().GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* renderer : renderers) {
        parts.theRenderers.emplace_back(renderer);
    }
    std::vector<engine::Collider*> colliders;
    part.GetGameObject().GetComponentsInChildren(colliders, true);
    for (engine::Collider* collider : colliders) {
        parts.theColliders.emplace_back(collider);
    }
    toChangeInEnabled.emplace_back(engine::Handle<MoveableClass>(&part), std::move(parts));
}

TrafficTrain::ImportantParts* TrafficTrain::PartsOf(const MoveableClass* part) {
    for (auto& [owner, parts] : toChangeInEnabled) {
        if (owner == part) {
            return &parts;
        }
    }
    return nullptr;
}

void TrafficTrain::SetAllInActive() {
    for (auto& [owner, parts] : toChangeInEnabled) {
        ChangeActiveStateRenderers(owner.Get(), false, false);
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
        if (delayTimer >= 0.0f) {
            return;
        }
    }
    if (!setOff_) {
        setOff_ = true;
        if (!reachedEnd) {
            ChangeActiveStateRenderers(this, true, true);
            ResumeMoving();
        }
    }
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
        if (!cart->Active && cart->ReachedBegin()) {
            ChangeActiveStateRenderers(cart, true, true);
            cart->Active = true;
        }
    }
    // Ended carts are taken away from the front as they come; they are not needed for the next train.
    ended = std::min(ended, myTrainCarts.size());
    for (std::size_t i = 0; i < ended; ++i) {
        if (TrafficTrainCart* cart = myTrainCarts[i].Get()) {
            engine::Destroy(&cart->GetGameObject());
        }
    }
    myTrainCarts.erase(myTrainCarts.begin(), myTrainCarts.begin() + static_cast<std::ptrdiff_t>(ended));

    if (reachedEnd && myTrainCarts.empty()) {
        if (TrafficManager* manager = theTrafficManager.Get()) {
            manager->RemoveTraffic(this, nullptr);
        }
    }
}

void TrafficTrain::GetNewLine() {
    TrafficClass::GetNewLine();
    if (reachedEnd) {
        return;
    }
    for (const engine::Handle<TrafficTrainCart>& handle : myTrainCarts) {
        if (TrafficTrainCart* cart = handle.Get()) {
            cart->nextLines.push_back(currentLine);
        }
    }
}

void TrafficTrain::ReachedEnd() {
    reachedEnd = true;
    ChangeActiveStateRenderers(this, false, true);
}

const MoveableClass* TrafficTrain::LastPart() const {
    for (auto it = myTrainCarts.rbegin(); it != myTrainCarts.rend(); ++it) {
        if (const TrafficTrainCart* cart = it->Get()) {
            return cart;
        }
    }
    return this;
}

void TrafficTrain::VisitHandles(engine::HandleVisitor& visit) {
    TrafficClass::VisitHandles(visit);
    visit(typeOfCartsForThisTrain, myTrainCarts, wayPointPath);
    for (auto& [owner, parts] : toChangeInEnabled) {
        visit(owner, parts.theRenderers, parts.theColliders);
    }
}

} // namespace Traffic
