/** @file LoadingScene.h The loading screen's scene: laid over the scene it leaves until the next one is
 * ready. */
#pragma once

namespace kestrova {

// Above every canvas of the menu and the driving scene, so that it covers them and takes every tap.
inline constexpr int kLoadingScreenSortingOrder = 100;

// Builds into the current scene the loading screen: a full cover with "Loading" and its dots, the tap prompt
// that replaces them once the next scene is ready, and the button over the whole screen that takes the tap.
// Objects: "Loading Screen" (the canvas, with the LoadingScreen), "Loading Text", "Tap Text" and
// "Loading Screen Button".
void BuildLoadingScene();

} // namespace kestrova
