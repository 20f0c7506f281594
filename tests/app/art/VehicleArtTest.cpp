/** @file VehicleArtTest.cpp The look's generators: buses that differ in shape, the same look on every run,
 * shape keys checked, cars' wheels and brake lamps, figures' walk and sitting poses. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ContentLoader.h"
#include "app/art/CarArt.h"
#include "app/art/CarLooks.h"
#include "app/art/FigureArt.h"
#include "app/art/FigureLooks.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/app/ContentTexts.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "traffic/Pedestrian.h"
#include "traffic/TrafficCar.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The looks work in drawn frames only: every frame here is drawn, by a drawer that draws nothing.
class NoPicture final : public engine::FrameDrawer {
public:
    void Draw() override {}
};

// Gives each test an engine whose frames count as drawn, and helpers that build the shipped buses'
// bodies or a car and a walker near a bus.
class VehicleArt : public testing_support::EngineTest {
protected:
    VehicleArt() { GetEngine().SetDrawer(&drawer_); }
    // The engine holds a pointer to drawer_, which is destroyed before the base fixture is, so the
    // pointer is cleared here first.
    ~VehicleArt() override { GetEngine().SetDrawer(nullptr); }

    // The shipped buses' bodies, built as the game builds them.
    std::vector<const engine::Mesh*> BusBodies(ContentLoader& loader) {
        // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that
        // returns nothing.
        EXPECT_TRUE(loader.LoadAndValidate(app_testing::ContentDirectory()));
        EXPECT_TRUE(loader.Build());
        std::vector<const engine::Mesh*> bodies;
        for (const ContentSet::BusData& bus : loader.Content().buses) {
            engine::CarController* root = bus.asset->carTemplate.Get();
            // A missing template, body or renderer ends as a null entry, so the position in the
            // list stays the bus's index and the tests can name the bus.
            const engine::Transform* body = root != nullptr ? root->GetTransform().Find("Body") : nullptr;
            const auto* shown =
                body != nullptr ? body->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
            // Plain pointers don't keep the meshes alive, so callers keep their loader in scope as
            // long as they use the list.
            bodies.push_back(shown != nullptr ? shown->GetMesh().get() : nullptr);
        }
        return bodies;
    }

    // A moving traffic car of `body` and a walking figure, both looking out for a bus at the origin.
    struct Street {
        GameObject* car = nullptr;
        kestrova::art::CarLooks* carLooks = nullptr;
        GameObject* person = nullptr;
        kestrova::art::FigureLooks* figure = nullptr;
    };
    // Puts the car and the figure in one street with a bus that stays at the origin. Both take
    // their distance from that bus, so a test chooses near or far by moving the car or the person.
    Street CarAndFigure(kestrova::art::CarBody body, const Vector3& size) {
        GameObject* bus = GameObject::Create("Bus");
        Street made;
        made.car = GameObject::Create("Car");
        auto* car = made.car->AddComponent<Traffic::TrafficCar>();
        // The looks choose between the near and the far mesh by the distance to this transform.
        car->playerCar = &bus->GetTransform();
        // The car counts as driving at 8 although its position changes only when a test sets it.
        car->move = true;
        car->movementSpeed = 8.0f;
        made.carLooks = kestrova::art::BuildCarArt(made.car, body, size, engine::Color::White, car);
        made.person = GameObject::Create("Person");
        // The Animation is in place before the figure's art is built on the object.
        made.person->AddComponent<engine::Animation>();
        auto* walker = made.person->AddComponent<Traffic::Pedestrian>();
        walker->playerCar = &bus->GetTransform();
        made.figure = kestrova::art::BuildFigureArt(made.person, "commuter", true, walker);
        return made;
    }

private:
    NoPicture drawer_;
};

TEST_F(VehicleArt, EveryShippedBusHasASilhouetteOfItsOwnAndTheSameOnEveryBuild) {
    ContentLoader first;
    const std::vector<const engine::Mesh*> bodies = BusBodies(first);
    // With fewer than two buses there would be no pair to compare and the test would prove
    // nothing.
    ASSERT_GE(bodies.size(), 2u);
    for (std::size_t a = 0; a < bodies.size(); ++a) {
        ASSERT_NE(bodies[a], nullptr) << "bus " << a << " has a body";
        // Starting at a + 1 compares each pair once: for three buses 0-1, 0-2 and 1-2.
        for (std::size_t b = a + 1; b < bodies.size(); ++b) {
            const Vector3 one = bodies[a]->GetBounds().Size();
            const Vector3 other = bodies[b]->GetBounds().Size();
            // Seen from the side: a longer, shorter or taller outline, or another count of windows.
            const bool outline = std::fabs(one.z - other.z) > 0.3f || std::fabs(one.y - other.y) > 0.15f;
            const bool windows = bodies[a]->Vertices().size() != bodies[b]->Vertices().size();
            // Both must hold. Two buses 12.0 and 12.2 long and equally high fail even if their
            // vertex counts differ, as 0.2 is within the 0.3 allowed for length.
            EXPECT_TRUE(outline && windows) << "buses " << a << " and " << b << " look alike";
        }
    }
    // A second loader builds its own set while the first is still in scope, so two separate builds
    // are compared.
    ContentLoader second;
    const std::vector<const engine::Mesh*> again = BusBodies(second);
    ASSERT_EQ(again.size(), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        ASSERT_NE(again[i], nullptr);
        // Exact comparison of the vertices: a generator that used an unseeded random number would
        // fail here.
        EXPECT_EQ(again[i]->Vertices(), bodies[i]->Vertices()) << "bus " << i << " is built the same again";
        EXPECT_EQ(again[i]->Triangles(1), bodies[i]->Triangles(1));
    }
}

// Puts each shape in place of the first bus's shape in the shipped text, loads the result and
// compares the places of the reported problems.
TEST_F(VehicleArt, ABusShapeOutsideWhatTheGameCanDrawIsRefusedWithItsPlace) {
    struct Case {
        const char* shape;
        // The path to the value at fault within the file, as the loader reports it.
        const char* place; // empty: accepted
    };
    // The first row sets all the keys to accepted values. Each of the others breaks one thing, so
    // one problem is expected from it; lengths of 9 and 14 fall on either side of the accepted 11.
    const Case cases[] = {
        {R"({"length": 11, "height": 3.2, "windows": 4, "doors": 3, "articulated": true, "roofPod": true})",
         ""},
        {R"({"length": 9})", "/buses/0/shape/length"},
        {R"({"length": 14})", "/buses/0/shape/length"},
        {R"({"height": 2})", "/buses/0/shape/height"},
        {R"({"windows": 0})", "/buses/0/shape/windows"},
        {R"({"doors": 4})", "/buses/0/shape/doors"},
        {R"({"articulated": "yes"})", "/buses/0/shape/articulated"},
        {R"("long")", "/buses/0/shape"},
    };
    for (const Case& c : cases) {
        app_testing::Texts files = app_testing::ShippedTexts();
        std::string& buses = files["buses.json"];
        // Must match the text in buses.json to the letter, so a change to the first bus's shape
        // there has to be made here too. The assertion below catches a mismatch before replace is
        // called with a position that doesn't exist.
        const std::string shipped = R"("shape": {"length": 12.0, "height": 3.05, "windows": 6, "doors": 2})";
        ASSERT_NE(buses.find(shipped), std::string::npos);
        // Replaces the first occurrence, which has to be the first bus's, as the expected places
        // all begin with /buses/0.
        buses.replace(buses.find(shipped), shipped.size(), std::string(R"("shape": )") + c.shape);
        ContentLoader loader;
        (void)loader.LoadTexts(files, app_testing::ShippedClips());
        std::vector<std::string> places;
        for (const ContentError& problem : loader.Problems()) {
            places.push_back(problem.place);
        }
        if (std::string(c.place).empty()) {
            EXPECT_TRUE(places.empty()) << c.shape << ": " << (places.empty() ? "" : places.front());
        } else {
            // Fatal, because front() on an empty list is undefined; it also makes sure that one
            // mistake is reported once.
            ASSERT_EQ(places.size(), 1u) << c.shape;
            EXPECT_EQ(places.front(), c.place) << c.shape;
        }
    }
}

// A car of each body, driven by hand: the traffic's own step is not run, only its speed is set.
TEST_F(VehicleArt, CarsRollTheirWheelsWithTheirSpeedAndLightTheirBrakeLampsOnlyWhileSlowingOrStanding) {
    for (const kestrova::art::CarBody body :
         {kestrova::art::CarBody::Hatchback, kestrova::art::CarBody::Saloon, kestrova::art::CarBody::Taxi,
          kestrova::art::CarBody::Van}) {
        GameObject* object = GameObject::Create("Car");
        auto* car = object->AddComponent<Traffic::TrafficCar>();
        kestrova::art::CarLooks* looks =
            kestrova::art::BuildCarArt(object, body, {1.8f, 1.5f, 4.4f}, engine::Color::White, car);
        // Reads the glow from the lamps' own material, so the test sees what would be drawn and
        // not only the flag BrakeLampsLit() reports.
        const auto lampGlow = [looks] {
            return looks->brakeLamps->SharedMaterials().front()->GetColor(engine::Material::kEmissionColor).r;
        };
        car->move = true;
        car->movementSpeed = 10.0f;
        // Lets the looks take up the new speed, so that the one frame measured next is steady
        // driving.
        RunFrames(2);
        const float before = looks->WheelDegrees();
        RunFrames(1);
        // A rolling wheel turns by the distance over its radius, in radians. At 10 m/s a frame of
        // 1/60 s covers 0.167 m; with a radius of 0.33 m that is 0.505 radians or about 29
        // degrees.
        const float expected = 10.0f * engine::Time::Delta() / looks->wheelRadius * engine::Mathf::Rad2Deg;
        // DeltaAngle takes the short way round, so a wheel passing from 350 to 19 degrees counts
        // as 29 and not as -331.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(before, looks->WheelDegrees()), expected, 0.5f);
        EXPECT_FALSE(looks->BrakeLampsLit()) << "cruising";
        EXPECT_LT(lampGlow(), 0.05f);
        // One drop in speed lights the lamps for the frame that sees it; the next frame finds the
        // speed unchanged and they go out.
        car->movementSpeed = 8.0f;
        RunFrames(1);
        EXPECT_TRUE(looks->BrakeLampsLit()) << "slowing";
        EXPECT_GT(lampGlow(), 0.5f);
        RunFrames(1);
        EXPECT_FALSE(looks->BrakeLampsLit()) << "steady again";
        // The speed stays at 8 here, so the lamps and the wheels have to go by the move flag as
        // well as by the speed.
        car->move = false;
        const float standing = looks->WheelDegrees();
        RunFrames(2);
        EXPECT_TRUE(looks->BrakeLampsLit()) << "standing";
        EXPECT_EQ(looks->WheelDegrees(), standing) << "a standing car's wheels stay";
    }
}

// A car turned by hand at a steady rate while it drives: its front wheels steer into the turn, as far as a
// car of its wheelbase would, and straighten on a straight; the rear axle never steers.
TEST_F(VehicleArt, ACarsFrontWheelsSteerIntoItsTurnAndStraightenOnAStraight) {
    GameObject* object = GameObject::Create("Car");
    auto* car = object->AddComponent<Traffic::TrafficCar>();
    kestrova::art::CarLooks* looks = kestrova::art::BuildCarArt(
        object, kestrova::art::CarBody::Saloon, {1.85f, 1.5f, 4.6f}, engine::Color::White, car);
    car->move = true;
    struct Case {
        const char* what;
        float degreesPerSecond; // positive turns right
        float speed;            // metres per second
    };
    // The rows run one after the other on the same car, so each begins with the steering of the
    // row before and also tests the way out of it.
    const Case cases[] = {
        {"right at a junction", 30.0f, 6.0f},
        {"left, slower", -40.0f, 4.0f},
        {"straight on", 0.0f, 10.0f},
        {"a gentle right at speed", 8.0f, 12.0f},
    };
    // Carried on from row to row: starting again at zero would be a sudden turn between two rows.
    float heading = 0.0f;
    for (const Case& c : cases) {
        car->movementSpeed = c.speed;
        // The wheels need time to come to their new angle, so they are read only after 90 frames
        // of the same turn.
        for (int frame = 0; frame < 90; ++frame) {
            heading += c.degreesPerSecond * engine::Time::Delta();
            object->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, heading, 0.0f));
            RunFrames(1);
        }
        // The tangent of the steering angle is the wheelbase times the turn rate over the speed.
        // With a wheelbase of 2.7 m, 30 degrees per second at 6 m/s gives 2.7 * 0.524 / 6 = 0.236,
        // about 13 degrees; a negative rate gives a negative angle, to the left.
        const float expected =
            std::atan(looks->wheelBase * c.degreesPerSecond * engine::Mathf::Deg2Rad / c.speed) *
            engine::Mathf::Rad2Deg;
        // A tenth of the angle plus half a degree: about 1.8 degrees of room at 13, and still half
        // a degree when the expected angle is zero.
        EXPECT_NEAR(looks->SteerDegrees(), expected, std::fabs(expected) * 0.1f + 0.5f) << c.what;
        for (const auto& wheel : looks->frontWheels) {
            // The axle's direction, which rolling leaves alone: turned by the steering only.
            const Vector3 axle = wheel->LocalRotation() * Vector3::Right;
            // A turn to the right by 10 degrees takes the axle from (1, 0, 0) to about (0.98, 0,
            // -0.17), hence the minus sign before z.
            EXPECT_NEAR(std::atan2(-axle.z, axle.x) * engine::Mathf::Rad2Deg, looks->SteerDegrees(), 1.0f)
                << c.what << ": the wheel points where it steers";
        }
        // Rolling turns the rear axle about its own line, so any z in that direction would be
        // steering.
        const Vector3 rear = looks->rearAxle->LocalRotation() * Vector3::Right;
        EXPECT_NEAR(rear.z, 0.0f, 1e-4f) << c.what << ": the rear axle rolls straight";
    }
}

// Far from the bus a car is one mesh with its wheels standing in it, and a pedestrian one standing figure;
// both come back whole as the bus nears, with their own colours on every part.
TEST_F(VehicleArt, FarFromTheBusCarsAndPedestriansShowOneMeshAndComeBackWholeNearIt) {
    const Street made = CarAndFigure(kestrova::art::CarBody::Taxi, {1.9f, 1.5f, 4.4f});
    GameObject* carObject = made.car;
    kestrova::art::CarLooks* carLooks = made.carLooks;
    GameObject* person = made.person;
    kestrova::art::FigureLooks* figure = made.figure;
    // Counts three objects: the two front wheels and the rear axle, which carries both rear wheels
    // as one.
    const auto wheelsShown = [&] {
        int shown = 0;
        for (const engine::Transform* wheel :
             {carLooks->frontWheels[0].Get(), carLooks->frontWheels[1].Get(), carLooks->rearAxle.Get()}) {
            shown += wheel->GetGameObject().ActiveInHierarchy() ? 1 : 0;
        }
        return shown;
    };
    const auto limbsShown = [&] {
        int shown = 0;
        // Starts at 1 because the first part is the torso, which stays shown and changes its mesh
        // instead.
        for (std::size_t i = 1; i < figure->parts.size(); ++i) {
            shown += figure->parts[i]->GetGameObject().ActiveInHierarchy() ? 1 : 0;
        }
        return shown;
    };
    struct Case {
        const char* what;
        float metres;
        bool far;
    };
    // The distances go back and forth so that both changes happen twice. 15 m must still be near
    // and 60 m already far; where between them the change falls is left open.
    const Case cases[] = {{"beside the bus", 5.0f, false},
                          {"a block away", 60.0f, true},
                          {"just inside the detail", 15.0f, false},
                          {"far again", 100.0f, true},
                          {"back beside it", 2.0f, false}};
    for (const Case& c : cases) {
        // The car moves along x and the person along z, so both are equally far from the bus
        // without standing in each other.
        carObject->GetTransform().SetPosition({c.metres, 0.0f, 0.0f});
        person->GetTransform().SetPosition({0.0f, 0.0f, c.metres});
        RunFrames(2);
        EXPECT_EQ(carLooks->ShowsFarMesh(), c.far) << c.what;
        // The same renderer shows both forms, so the mesh itself is compared: a flag that changed
        // without the mesh would fail here.
        EXPECT_EQ(carLooks->body->GetMesh(), c.far ? carLooks->farMesh : carLooks->nearMesh) << c.what;
        EXPECT_EQ(wheelsShown(), c.far ? 0 : 3) << c.what;
        EXPECT_EQ(figure->ShowsFarMesh(), c.far) << c.what;
        EXPECT_EQ(figure->parts.front()->GetMesh(), c.far ? figure->farMesh : figure->nearMesh) << c.what;
        // Six limbs besides the torso in the near form; in the far form they are hidden, as the
        // one mesh stands for the whole figure.
        EXPECT_EQ(limbsShown(), c.far ? 0 : 6) << c.what;
        // Every material slot of the torso and the body has a part of its own to paint, so none of them
        // paints over another's part in either mesh.
        for (const engine::MeshRenderer* shown : {carLooks->body.Get(), figure->parts.front().Get()}) {
            EXPECT_EQ(shown->GetMesh()->SubMeshCount(), shown->MaterialCount()) << c.what;
        }
    }
}

// Frames that nothing draws leave the looks alone, whatever the car and the figure do meanwhile; the next
// drawn frame shows them as they are then.
TEST_F(VehicleArt, UndrawnFramesCostTheLooksNothingAndTheNextDrawnFrameShowsTheTrafficAsItIs) {
    const Street made = CarAndFigure(kestrova::art::CarBody::Saloon, {1.85f, 1.5f, 4.6f});
    GameObject* carObject = made.car;
    kestrova::art::CarLooks* carLooks = made.carLooks;
    GameObject* person = made.person;
    kestrova::art::FigureLooks* figure = made.figure;
    carObject->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    person->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    // Two drawn frames near the bus fix the starting state that the undrawn frames must leave
    // alone.
    RunFrames(2);
    ASSERT_FALSE(carLooks->ShowsFarMesh());
    ASSERT_FALSE(figure->ShowsFarMesh());
    // Taken while the car is set to drive, so wheels still being rolled during the 30 undrawn
    // frames would show a different angle.
    const float rolled = carLooks->WheelDegrees();

    // With no drawer the engine still runs its frames but draws nothing.
    GetEngine().SetDrawer(nullptr);
    carObject->GetTransform().SetPosition({60.0f, 0.0f, 0.0f});
    person->GetTransform().SetPosition({0.0f, 0.0f, 60.0f});
    RunFrames(30);
    EXPECT_FALSE(carLooks->ShowsFarMesh()) << "nothing looked at the car";
    EXPECT_EQ(carLooks->WheelDegrees(), rolled) << "nor turned its wheels";
    EXPECT_FALSE(figure->ShowsFarMesh()) << "nor at the figure";

    // A drawer of this test's own takes the place of the fixture's, which was unset above.
    NoPicture drawer;
    GetEngine().SetDrawer(&drawer);
    // A single frame has to be enough: the looks must catch up at once and not show the old form
    // for a frame.
    RunFrames(1);
    EXPECT_TRUE(carLooks->ShowsFarMesh()) << "the first drawn frame shows the car where it is";
    EXPECT_TRUE(figure->ShowsFarMesh());
    carObject->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    person->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    RunFrames(1);
    EXPECT_FALSE(carLooks->ShowsFarMesh());
    EXPECT_FALSE(figure->ShowsFarMesh());

    // A turn made while nothing was drawn is no turn rate of the frame drawn next.
    GetEngine().SetDrawer(nullptr);
    // A quarter turn in one step. Taken as the turn of a single drawn frame it would steer the
    // wheels hard over, so the looks have to start anew after a gap in drawing.
    carObject->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    RunFrames(5);
    GetEngine().SetDrawer(&drawer);
    RunFrames(1);
    EXPECT_NEAR(carLooks->SteerDegrees(), 0.0f, 1e-3f);
    // The drawer is a local and ends with this body, before the fixture's destructor runs, so the
    // engine must let go of it here.
    GetEngine().SetDrawer(nullptr);
}

TEST_F(VehicleArt, AFigureSwingsItsLegsOncePerWalkClipAndSitsWithItsHipsOnTheSeat) {
    GameObject* root = GameObject::Create("Person");
    auto* clips = root->AddComponent<engine::Animation>();
    const auto walk = engine::AnimationClip::Create("walk", 1.0f, engine::WrapMode::Loop);
    const auto sit = engine::AnimationClip::Create("sit", 1.0f, engine::WrapMode::Loop);
    // Both clips are added before the figure is built; the test then picks the pose only by
    // playing a clip by its name.
    clips->AddClip(walk);
    clips->AddClip(sit);
    kestrova::art::FigureLooks* looks = kestrova::art::BuildFigureArt(root, "commuter", false);
    ASSERT_TRUE(clips->Play("walk"));
    float forward = 0.0f;
    float back = 0.0f;
    // At 1/60 s a frame, 70 frames are about 1.17 s, a little more than the one second the walk
    // clip lasts, so a whole cycle is seen.
    for (int frame = 0; frame < 70; ++frame) {
        RunFrames(1);
        // Keeps the furthest swing each way, since the frame in which a peak falls isn't known
        // beforehand.
        forward = std::fmax(forward, looks->LegSwing());
        back = std::fmin(back, looks->LegSwing());
    }
    EXPECT_EQ(looks->CurrentPose(), kestrova::art::FigureLooks::Pose::Walk);
    // Four fifths of the stride are enough, as the frames may fall on either side of the very
    // peak.
    EXPECT_GT(forward, kestrova::art::FigureLooks::kStride * 0.8f) << "a full stride forward";
    EXPECT_LT(back, -kestrova::art::FigureLooks::kStride * 0.8f) << "and back, within one clip";
    ASSERT_TRUE(clips->Play("sit"));
    RunFrames(2);
    EXPECT_EQ(looks->CurrentPose(), kestrova::art::FigureLooks::Pose::Sit);
    // The drop is read on the body's local position: the root stays where it is and the figure is
    // lowered within it.
    EXPECT_LT(looks->body->LocalPosition().y, -0.8f) << "the hips come down to the seat's point";
    // Down is the way the leg hangs when it isn't turned, so this is where the thigh points. A z
    // above 0.9 is within about 26 degrees of straight ahead.
    const Vector3 thigh = looks->leftThigh->Rotation() * Vector3::Down;
    EXPECT_GT(thigh.z, 0.9f) << "thighs forward along the seat";
}

} // namespace
