/** @file HouseAdPlaces.h Where the maker's house ads and the store and social-page buttons sit on the game's
 * screens. */
#pragma once

namespace engine {
class GameObject;
}

namespace kestrova {

// Each piece shows only when it has something to show: the house-ad pieces once their server sent an ad
// (none without the house-ad settings), the store and social buttons while their link setting is set. Names
// a player (or a test, with World::Find) meets:
//   main menu:   "House Ad" (the banner button), "More Games", "Follow Us"
//   pause panel: "House Ad Banner" (a banner in place), "Pause More Games"
//   win panel:   "House Ad Tile" (the more-games tile)
class HouseAdPlaces {
public:
    static void AddToMainMenu(engine::GameObject* container);
    // `canvas` carries the ad's loader, which keeps fetching while the panel (`container`) is closed.
    static void AddToPausePanel(engine::GameObject* canvas, engine::GameObject* container);
    static void AddToWinPanel(engine::GameObject* canvas, engine::GameObject* container);
};

} // namespace kestrova
