/** @file physics.cpp One 0.02 s step of a bus, 300 static boxes and 0/50/200 moving kinematic cars, through
 * the engine layer against bare Bullet; ray casts per second; heap allocations of a steady step. */
// The bare reference is the one place outside engine/physics that includes Bullet: it is what the engine
// layer is measured against.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PressControl.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"


namespace {

// Both sides advance the car clocks by this step and simulate with it, so the traffic follows the
// same circuits in each.
constexpr float kStep = 0.02f;
constexpr int kStatics = 300;
// Both buses circle the middle at this speed, well inside the statics and the traffic.
constexpr float kBusKmh = 40.0f;
const engine::Vector3 kCarSize{2.0f, 1.5f, 4.5f};

// The scene both sides build: the same boxes at the same places, the same car circuits.
struct Layout {
    // The position is the box's centre and the size its full edge lengths; the bare side halves
    // them, since btBoxShape takes half extents.
    struct Box {
        engine::Vector3 position;
        engine::Vector3 size;
    };
    // A circle about the world origin in the ground plane, its angle measured from +x towards +z.
    struct Circuit {
        float radius;
        float phase;        // radians
        float angularSpeed; // radians per second
    };
    std::vector<Box> statics;
    std::vector<Circuit> cars;

    // The fixed seed gives every run the same scene. Statics are drawn before cars, so they don't
    // change with the car count, and the 50 circuits of one layout are the first 50 of the 200 in
    // another. A new draw placed ahead of these would shift everything after it.
    explicit Layout(int carCount) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Buildings and props away from the bus's circle in the middle.
        while (static_cast<int>(statics.size()) < kStatics) {
            // Centres fall within 190 m of the middle on each axis, on a ground that reaches 200
            // m. The braces fix the order of the draws from left to right, which a call's
            // parentheses would not.
            const engine::Vector3 at{-190.0f + 380.0f * unit(random), 0.0f, -190.0f + 380.0f * unit(random)};
            // Compares squares, so no root is needed: a centre at (40, 50) gives 4100, under 4900,
            // and is drawn again; (60, 50) gives 6100 and stays. Only the centre is tested, so a
            // corner can reach up to about 5.7 m further in.
            if (at.x * at.x + at.z * at.z < 70.0f * 70.0f) {
                continue;
            }
            const engine::Vector3 size{2.0f + 6.0f * unit(random), 2.0f + 10.0f * unit(random),
                                       2.0f + 6.0f * unit(random)};
            // Lifted by half its height so that it stands on the road at y = 0: a box 6 m high has
            // its centre at 3 m.
            statics.push_back(Box{{at.x, size.y * 0.5f, at.z}, size});
        }
        for (int i = 0; i < carCount; ++i) {
            // Radius 80 to 180 m and 0.05 to 0.15 radians per second, which makes 4 m/s for the
            // slowest car on the smallest circle and 27 m/s for the fastest on the largest.
            cars.push_back(Circuit{80.0f + 100.0f * unit(random), 6.2831853f * unit(random),
                                   0.05f + 0.1f * unit(random)});
        }
    }

    // The pose depends on the time alone, not on the previous pose, so both sides agree whenever
    // their clocks do. With radius 100, phase 0 and speed 0.1, time 5 gives an angle of 0.5 and a
    // place near (87.8, 0.75, 47.9).
    static void CarPose(const Circuit& circuit, float time, engine::Vector3& position,
                        engine::Quaternion& rotation) {
        const float angle = circuit.phase + circuit.angularSpeed * time;
        position = {circuit.radius * std::cos(angle), kCarSize.y * 0.5f, circuit.radius * std::sin(angle)};
        // Heading along the circle.
        rotation = engine::Quaternion::LookRotation({-std::sin(angle), 0.0f, std::cos(angle)});
    }
};

// ---- The engine layer ------------------------------------------------------------------------------------

class CarMover : public engine::Behaviour {
public:
    // The clock moves first, so the body is sent to where the car should be at the end of this
    // step, as the bare Step() does. The body pointer has no null check: it must be set before the
    // first step runs.
    void OnPhysicsStep() override {
        time += kStep;
        engine::Vector3 position;
        engine::Quaternion rotation;
        Layout::CarPose(circuit, time, position, rotation);
        body->MoveTo(position, rotation);
    }
    Layout::Circuit circuit{};
    engine::RigidBody* body = nullptr;
    float time = 0.0f;
};

struct EngineScene {
    engine::Engine engine;
    engine::CarController* bus = nullptr;

    // Builds the layout out of game objects, then drives the bus until its motion has settled, so
    // a benchmark that constructs this scene before its loop times neither the building nor the
    // start-up.
    explicit EngineScene(int cars) {
        const Layout layout(cars);
        engine::GameObject* ground = engine::GameObject::Create("ground");
        // The ground is 1 m thick, so a centre at -0.5 puts its top at y = 0, the level the boxes
        // and cars stand on.
        ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3{400.0f, 1.0f, 400.0f});
        for (const Layout::Box& box : layout.statics) {
            engine::GameObject* object = engine::GameObject::Create("static");
            object->GetTransform().SetPosition(box.position);
            object->AddComponent<engine::BoxCollider>(box.size);
        }
        for (const Layout::Circuit& circuit : layout.cars) {
            engine::GameObject* car = engine::GameObject::Create("car");
            engine::Vector3 position;
            engine::Quaternion rotation;
            // The pose at time 0 matches the mover's initial clock, so the first step moves the
            // car by one step's distance and not by a jump.
            Layout::CarPose(circuit, 0.0f, position, rotation);
            car->GetTransform().SetPositionAndRotation(position, rotation);
            car->AddComponent<engine::BoxCollider>(kCarSize);
            engine::RigidBody* body = car->AddComponent<engine::RigidBody>();
            body->SetKinematic(true);
            CarMover* mover = car->AddComponent<CarMover>();
            mover->circuit = circuit;
            mover->body = body;
        }
        engine::GameObject* object = engine::GameObject::Create("bus");
        // Centred 1.75 m up and 2.6 m high, the box spans 0.45 to 3.05 m above the bus's origin.
        // The bare chassis repeats these numbers as half extents and must change with them.
        object->AddComponent<engine::BoxCollider>(engine::Vector3{2.5f, 2.6f, 12.0f},
                                                  engine::Vector3{0.0f, 1.75f, 0.0f});
        bus = object->AddComponent<engine::CarController>();
        bus->tuning.topSpeedKmh = kBusKmh;
        auto* gas = engine::GameObject::Create("gas")->AddComponent<engine::PressControl>();
        auto* right = engine::GameObject::Create("right")->AddComponent<engine::PressControl>();
        // Nothing releases either control afterwards: constant gas and constant right steering
        // keep the bus turning for as long as the scene lives.
        gas->SetHeld(true);
        right->SetHeld(true);
        bus->gasPedalUI = gas;
        bus->rightArrowUI = right;
        bus->Initialize();
        // Past the start-up and up to speed on its circle.
        for (int i = 0; i < 500; ++i) {
            engine.RunFrame(kStep);
        }
    }
};

// ---- Bare Bullet -----------------------------------------------------------------------------------------

btTransform Pose(const engine::Vector3& position, const engine::Quaternion& rotation) {
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                       btVector3(position.x, position.y, position.z));
}

// Bullet's default caster meets the bus's own chassis (the wheel mounts sit inside it); a bare program
// skips it the usual way.
class SkipChassisRaycaster final : public btVehicleRaycaster {
public:
    // Keeps references only, so the world and the chassis must outlive the caster.
    SkipChassisRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    // Returns the nearest object under the wheel, or null when the ray meets nothing, which the
    // vehicle takes as a wheel off the ground. On a miss the result is left as it came.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject& skip)
                : ClosestRayResultCallback(a, b), skip_(skip) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                // The chassis is dropped before the ray is tested against it. The callback keeps a
                // single closest hit, so filtering afterwards would lose the ground behind the
                // chassis. The base check still applies the collision groups.
                return proxy->m_clientObject != &skip_ && ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject& skip_;
        } callback(from, to, chassis_);
        world_.rayTest(from, to, callback);
        if (!callback.hasHit()) {
            return nullptr;
        }
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return const_cast<btCollisionObject*>(callback.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
};

// The order of the members matters, as they are destroyed from the last to the first: the vehicle
// goes before its caster and chassis, bodies before the shapes they point to, and the world before
// the dispatcher, broadphase and solver it was given.
struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Borrowed from the bodies list, which owns them; entry i follows circuit i.
    std::vector<btRigidBody*> cars;
    std::vector<Layout::Circuit> circuits;
    std::unique_ptr<SkipChassisRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float time = 0.0f;
    float steerLock = 0.0f; // radians: the engine side's full lock at kBusKmh

    // Creates a body and keeps it and its shape alive, but leaves adding it to the world to the
    // caller. Bullet holds plain pointers to both; they stay valid as the lists grow because only
    // the unique_ptrs move.
    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, const btTransform& pose) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        // A mass of 0 means an immovable body to Bullet, for which the inertia stays zero.
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        // Without a motion state the body's own world transform is the only pose, which is why
        // Step() can write the cars' poses straight to it.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = pose;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        shapes.push_back(std::move(shape));
        return bodies.back().get();
    }

    explicit BareScene(int carCount) {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        const Layout layout(carCount);
        world.addRigidBody(Add(std::make_unique<btBoxShape>(btVector3(200.0f, 0.5f, 200.0f)), 0.0f,
                               Pose({0.0f, -0.5f, 0.0f}, engine::Quaternion::Identity)));
        for (const Layout::Box& box : layout.statics) {
            const btVector3 half(box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f);
            world.addRigidBody(Add(std::make_unique<btBoxShape>(half), 0.0f,
                                   Pose(box.position, engine::Quaternion::Identity)));
        }
        circuits = layout.cars;
        for (const Layout::Circuit& circuit : circuits) {
            engine::Vector3 position;
            engine::Quaternion rotation;
            Layout::CarPose(circuit, 0.0f, position, rotation);
            const btVector3 half(kCarSize.x * 0.5f, kCarSize.y * 0.5f, kCarSize.z * 0.5f);
            btRigidBody* car = Add(std::make_unique<btBoxShape>(half), 0.0f, Pose(position, rotation));
            // Marks the car as moved by the program rather than by forces, the counterpart of
            // SetKinematic on the engine side.
            car->setCollisionFlags(car->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addRigidBody(car);
            car->setActivationState(DISABLE_DEACTIVATION);
            cars.push_back(car);
        }
        // The same bus: the chassis box above a low centre of mass, four raycast wheels, the default tuning.
        const engine::CarTuning tuning;
        auto box = std::make_unique<btBoxShape>(btVector3(1.25f, 1.3f, 6.0f));
        auto chassis = std::make_unique<btCompoundShape>();
        // Bullet puts a body's origin at its centre of mass, so the box is shifted by minus that
        // offset and the body placed at plus it. The two cancel, and the box ends up 1.75 m above
        // the bus's origin for any tuning.
        chassis->addChildShape(
            Pose(engine::Vector3{0.0f, 1.75f, 0.0f} - tuning.centerOfMass, engine::Quaternion::Identity),
            box.get());
        // A compound shape doesn't own its children, so the box has to be kept here as well.
        shapes.push_back(std::move(box));
        btRigidBody* body =
            Add(std::move(chassis), tuning.mass, Pose(tuning.centerOfMass, engine::Quaternion::Identity));
        world.addRigidBody(body);
        // A chassis at rest could otherwise be put to sleep and stop answering the engine force.
        body->setActivationState(DISABLE_DEACTIVATION);
        raycaster = std::make_unique<SkipChassisRaycaster>(world, *body);
        btRaycastVehicle::btVehicleTuning wheelTuning;
        wheelTuning.m_suspensionStiffness = tuning.suspensionStiffness;
        wheelTuning.m_suspensionCompression = tuning.dampingCompression;
        wheelTuning.m_suspensionDamping = tuning.dampingRelaxation;
        // Bullet takes this one in centimetres: a travel of 0.3 m becomes 30.
        wheelTuning.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100.0f;
        wheelTuning.m_frictionSlip = tuning.grip;
        wheelTuning.m_maxSuspensionForce = tuning.maxSuspensionForce;
        vehicle = std::make_unique<btRaycastVehicle>(wheelTuning, body, raycaster.get());
        // The axis numbers for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const engine::WheelSetup& wheel : tuning.wheels) {
            // The suspension ray starts here, one rest length above the wheel's place and relative
            // to the centre of mass, so a spring at its rest length puts the wheel back at its set
            // position.
            const engine::Vector3 top = wheel.position +
                                        engine::Vector3{0.0f, tuning.suspensionRestLength, 0.0f} -
                                        tuning.centerOfMass;
            // The reference points into the vehicle's own wheel array, which the next addWheel may
            // move, so it is used only within this turn of the loop. The last argument makes the
            // steered wheels the "front" ones that Step() looks for.
            btWheelInfo& info = vehicle->addWheel(
                btVector3(top.x, top.y, top.z), btVector3(0.0f, -1.0f, 0.0f), btVector3(-1.0f, 0.0f, 0.0f),
                tuning.suspensionRestLength, wheel.radius, wheelTuning, wheel.steers);
            info.m_rollInfluence = tuning.rollInfluence;
        }
        // As an action the vehicle is updated inside stepSimulation, so Step() needs no call of
        // its own for it.
        world.addAction(vehicle.get());
        // The lock is worked out once for the cruising speed and held even while the bus is still
        // gathering speed. With a fade speed of 80 km/h, 40 would give the angle halfway between
        // the two.
        steerLock = engine::Mathf::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle,
                                        kBusKmh / tuning.steerFadeSpeedKmh) *
                    engine::Mathf::Deg2Rad;
        // 500 steps of 0.02 s are 10 s of driving, the same warm-up as the engine scene's.
        for (int i = 0; i < 500; ++i) {
            Step();
        }
    }

    // The bodies and the vehicle are destroyed before the world, so they are taken out of it
    // first; otherwise its destructor would reach for freed bodies.
    ~BareScene() {
        world.removeAction(vehicle.get());
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
    }

    // Poses and controls are set first, so that this same step simulates with them.
    void Step() {
        time += kStep;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            engine::Vector3 position;
            engine::Quaternion rotation;
            Layout::CarPose(circuits[i], time, position, rotation);
            cars[i]->setWorldTransform(Pose(position, rotation));
        }
        // Throttle on the rear wheels up to the engine side's top speed, the front wheels at full lock.
        const float drive = vehicle->getCurrentSpeedKmHour() < kBusKmh ? 8000.0f : 0.0f;
        for (int wheel = 0; wheel < vehicle->getNumWheels(); ++wheel) {
            const bool front = vehicle->getWheelInfo(wheel).m_bIsFrontWheel;
            // Bullet keeps a wheel's force until it is set again, so the zero has to be written
            // too.
            vehicle->applyEngineForce(front ? 0.0f : drive, wheel);
            vehicle->setSteeringValue(front ? steerLock : 0.0f, wheel);
        }
        // With 0 substeps allowed, Bullet makes exactly one step of the given length. Its usual
        // fixed 1/60 s clock would make one step on some calls and two on others.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// ---- Benchmarks ------------------------------------------------------------------------------------------

void BM_StepEngineLayer(benchmark::State& state) {
    EngineScene scene(static_cast<int>(state.range(0)));
    // Read after the scene is built and warmed up, so only the steps in the loop are counted.
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        scene.engine.RunFrame(kStep);
    }
    // Taken before the counters are filled in, since adding to that map allocates as well.
    const long long allocations = bench_support::Allocations() - before;
    state.counters["allocations_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["bus_kmh"] = scene.bus->speed;
    const engine::Vector3 at = scene.bus->GetTransform().Position();
    // The bus's distance from the world origin when the loop ended, not the radius of its own
    // turn.
    state.counters["bus_radius_m"] = std::sqrt(at.x * at.x + at.z * at.z);
}
BENCHMARK(BM_StepEngineLayer)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_StepBareBullet(benchmark::State& state) {
    BareScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.Step();
    }
    state.counters["bus_kmh"] = scene.vehicle->getCurrentSpeedKmHour();
    // This is the centre of mass, where the engine benchmark reads the object's transform, so the
    // two differ by the centre of mass offset.
    const btVector3 at = scene.vehicle->getRigidBody()->getCenterOfMassPosition();
    state.counters["bus_radius_m"] = std::sqrt(at.x() * at.x() + at.z() * at.z());
}
BENCHMARK(BM_StepBareBullet)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Traffic look-ahead rays: from a metre above the road, level, 5 to 30 m long, in every direction.
struct Rays {
    std::vector<engine::Vector3> origins;
    std::vector<engine::Vector3> directions;
    std::vector<float> lengths;

    // The seed is fixed, so both ray benchmarks cast the same 4096 rays. The three lists run in
    // parallel: entry i of each makes one ray.
    Rays() {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 4096; ++i) {
            const float angle = 6.2831853f * unit(random);
            origins.push_back({-190.0f + 380.0f * unit(random), 1.0f, -190.0f + 380.0f * unit(random)});
            // Of length 1, so that multiplying by the ray's length gives its end point in metres.
            directions.push_back({std::cos(angle), 0.0f, std::sin(angle)});
            lengths.push_back(5.0f + 25.0f * unit(random));
        }
    }
};

// The scene is not stepped in the loop, so the rays meet the world as the warm-up left it, with
// 200 cars.
void BM_CastRayEngineLayer(benchmark::State& state) {
    EngineScene scene(200);
    const Rays rays;
    const engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto hit =
            physics.CastRay(rays.origins[i], rays.directions[i], rays.lengths[i], engine::kAllLayers);
        hits += hit.has_value() ? 1 : 0;
        // Starts over after the last ray: 4095 is followed by 0.
        i = (i + 1) % rays.origins.size();
    }
    // Uses the count, so the compiler can't drop the casts as having no effect.
    benchmark::DoNotOptimize(hits);
    // One ray per iteration, which lets the library report rays per second.
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CastRayEngineLayer);

void BM_CastRayBareBullet(benchmark::State& state) {
    BareScene scene(200);
    const Rays rays;
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const engine::Vector3 to = rays.origins[i] + rays.directions[i] * rays.lengths[i];
        const btVector3 from(rays.origins[i].x, rays.origins[i].y, rays.origins[i].z);
        // Made anew for each ray, because it remembers its closest hit and would cut the next ray
        // short at that fraction. Its construction and the end point are part of the time
        // measured.
        btCollisionWorld::ClosestRayResultCallback callback(from, btVector3(to.x, to.y, to.z));
        scene.world.rayTest(from, callback.m_rayToWorld, callback);
        hits += callback.hasHit() ? 1 : 0;
        i = (i + 1) % rays.origins.size();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
    // The rays and the layout are the same as on the engine side, so a clearly different fraction
    // means that the two are not doing the same work.
    state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CastRayBareBullet);

} // namespace

BENCHMARK_MAIN();
