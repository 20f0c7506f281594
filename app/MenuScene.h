/** @file MenuScene.h The menu scene: main menu, level select, garage and their pop-ups, built from the
 * content. */
#pragma once

#include "app/ContentSet.h"

namespace kestrova {

// Builds into the current scene the menu the game opens on and comes back to. It reads the level packs,
// buses and drivers from the managers when it starts, so the start-up must have filled them; from the
// content it takes only the tutorial's pages and the names players read (levels, the first route).
//
// The menu opens on the main menu, or on the tutorial's first screen while the tutorial level is not
// completed, unless the game manager forces another panel for this one opening.
//
// Objects a player (or the driving bot, with engine::World::Current().Find) taps, by panel; every name is
// unique in the scene, and Find sees a button only while its panel or pop-up is shown:
//   always:            "Gold" (the balance, a label)
//   main menu:         "Play", "Garage", "Settings", "Rate", "Quit", "Mission Details" (the daily box's
//                      compact or detailed view); "House Ad", "More Games", "Follow Us" as their settings
//                      allow (app/HouseAdPlaces.h)
//   tutorial's screen: "Start Tutorial" (the first level of the first pack), "How To Play",
//                      "Tutorial Settings"
//   level select:      "Previous Pack", "Next Pack", "Level 1" .. "Level N" (by number in the pack, N the
//                      largest pack's size), "Back"; "Pack Name" and "Pack Locked" are what it shows
//   garage:            "Bus Tab", "Paint Tab", "Driver Tab", "Garage Previous", "Garage Next", "Buy",
//                      "Garage Select" (shown for what is owned), "Like Us", "Garage Back"; "Price Text"
//   leave the game?:   "Leave Game", "Stay"
//   settings:          "Music", "Sound", "Quality", "Close Settings"; "Ad Test" (with --ad-test), "Usage Data"
//                      (with an analytics collector)
//   rating:            "Rate Now", "Not Now"
//   tutorial pages:    "Tutorial Next 1" .. "Tutorial Next K" (one per page), "Close Tutorial"
//   not enough gold:   "Not Enough Gold OK"
void BuildMenuScene(const ContentSet& content);

} // namespace kestrova
