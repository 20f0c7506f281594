/** @file AdTestScreen.h A developer's screen for the ad networks: request and show an interstitial and a
 * rewarded ad from each network and read what the network reports. */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "services/AdNetwork.h"

class TestAdNetwork;

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace kestrova {

// Drawn over the menu on a canvas of its own, reached from the settings pop-up's "Ad test" button while the
// adTestScreen setting is "1" (kestrova --ad-test sets it and opens the screen once at start). One row per
// network: the display and the video network the game runs with (on the desktop they have no fill unless
// adNetwork is "test"), and a local test network of the screen's own, which serves its full-screen test ad a
// second after a request. The screen asks the networks directly: the remote ads switch does not hold it back,
// and a watched rewarded ad grants nothing here either.
class AdTestScreen : public engine::Behaviour {
public:
    enum RowIndex { kDisplay = 0, kVideo = 1, kLocal = 2, kRows = 3 };

    AdTestScreen();
    // A copy starts without networks or listeners of its own; its set-up makes them.
    AdTestScreen(const AdTestScreen& other);
    ~AdTestScreen() override;

    // Builds the screen, hidden, on its own canvas in the scene being built.
    static AdTestScreen* Build();
    static AdTestScreen* Find();
    // Whether the settings allow the screen (the adTestScreen setting).
    static bool Enabled();
    // The settings pop-up's "Ad test" button, when Enabled.
    static void AddOpenButton(engine::GameObject* parent, engine::Vector2 at, engine::Vector2 size);

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnSetUp() override;
    // Opens the screen the first time a scene with it starts in a run started with --ad-test.
    void OnStart() override;
    // Moves the local test network on: its loads come ready and are reported.
    void OnFrame() override;
    void OnDestroyed() override;

    void Open();
    void Close();
    bool IsOpen() const;
    void Request(int row, AdFormat format);
    void Show(int row, AdFormat format);
    // What the row's network reported for the format since the last request, oldest first ("requested, no
    // fill, not shown (no fill)"; "requested, loaded, shown, rewarded 1 test reward, closed").
    std::string Status(int row, AdFormat format) const;
    static const char* RowName(int row);

    engine::Handle<engine::GameObject> container;
    // Interstitial then rewarded, per row.
    std::vector<engine::Handle<engine::Text>> statusTexts;

private:
    class Row;

    AdNetwork& Network(int row) const;
    void Refresh(int row);

    std::unique_ptr<TestAdNetwork> local_;
    std::array<std::unique_ptr<Row>, kRows> rows_;
};

} // namespace kestrova
