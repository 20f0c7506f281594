/** @file Constants.h Scene numbers, and the game's fixed identifiers and addresses as settings of the build.
 */
#pragma once

#include <string_view>

// Each identifier and address can be set for a build with -D<name>="..."; the defaults lead nowhere
// (".invalid" addresses), so a build without real settings never reaches an outside service by accident.
#ifndef KESTROVA_PACKAGE_NAME
#define KESTROVA_PACKAGE_NAME "com.tarnwick.kestrova"
#endif
#ifndef KESTROVA_TRACKING_ID
#define KESTROVA_TRACKING_ID "UA-00000000-0"
#endif
#ifndef KESTROVA_DISPLAY_NET_APP_CODE
#define KESTROVA_DISPLAY_NET_APP_CODE "display-network-app-code"
#endif
#ifndef KESTROVA_VIDEO_NET_GAME_ID
#define KESTROVA_VIDEO_NET_GAME_ID "video-network-game-id"
#endif
#ifndef KESTROVA_FACEBOOK_URL
#define KESTROVA_FACEBOOK_URL "https://social.tarnwick.invalid/kestrova"
#endif
#ifndef KESTROVA_HOUSE_ADS_CODE
#define KESTROVA_HOUSE_ADS_CODE "00000000000000000000000000000000"
#endif
#ifndef KESTROVA_HOUSE_ADS_URL
#define KESTROVA_HOUSE_ADS_URL "http://ads.tarnwick.invalid"
#endif
#ifndef KESTROVA_ASK_FOR_RATINGS_URL
#define KESTROVA_ASK_FOR_RATINGS_URL "https://store.tarnwick.invalid/details?id=" KESTROVA_PACKAGE_NAME
#endif
#ifndef KESTROVA_MORE_GAME_URL_MAIN
#define KESTROVA_MORE_GAME_URL_MAIN "https://store.tarnwick.invalid/developer?id=Tarnwick"
#endif
#ifndef KESTROVA_MORE_GAMES_URL_BACKUP
#define KESTROVA_MORE_GAMES_URL_BACKUP "https://www.tarnwick.invalid/games"
#endif
#ifndef KESTROVA_INTERSTITIAL_HOUSE_AD_URL
#define KESTROVA_INTERSTITIAL_HOUSE_AD_URL "http://ads.tarnwick.invalid/interstitial"
#endif

class Constants {
public:
    Constants() = delete;

    static constexpr int INITIALIZATION_SCENE_NUMBER = 0;
    static constexpr int MENU_SCREEN_SCENE_NUMBER = 1;
    // Level selection, the shop and the garage are panels of the menu scene.
    static constexpr int LEVEL_SELECTION_SCENE_NUMBER = 1;
    static constexpr int SHOP_SCENE_NUMBER = 1;
    static constexpr int CUSTOMIZE_MENU_SCENE_NUMBER = 1;
    // Every level is played in this one scene.
    static constexpr int GAME_LEVEL_1_SCENE_NUMBER = 2;
    // Loaded on top of the current scene.
    static constexpr int LOADING_SCREEN_SCENE_NUMBER = 3;

    static constexpr std::string_view APP_NAME = "Kestrova";
    static constexpr std::string_view PACKAGE_NAME = KESTROVA_PACKAGE_NAME;
    static constexpr std::string_view APP_VERSION = "1.1";
    static constexpr int APP_VERSION_CODE = 2;
    static constexpr std::string_view TRACKING_ID = KESTROVA_TRACKING_ID;
    static constexpr std::string_view DISPLAY_NET_APP_CODE = KESTROVA_DISPLAY_NET_APP_CODE;
    static constexpr std::string_view VIDEO_NET_GAME_ID = KESTROVA_VIDEO_NET_GAME_ID;
    static constexpr std::string_view FACEBOOK_URL = KESTROVA_FACEBOOK_URL;
    // 32 hexadecimal digits.
    static constexpr std::string_view HOUSE_ADS_CODE = KESTROVA_HOUSE_ADS_CODE;
    // Base address; the house ad adds its path and query.
    static constexpr std::string_view HOUSE_ADS_URL = KESTROVA_HOUSE_ADS_URL;
    static constexpr int HOUSE_AD_ID = 128;
    static constexpr std::string_view ASK_FOR_RATINGS_URL = KESTROVA_ASK_FOR_RATINGS_URL;
    static constexpr std::string_view MORE_GAME_URL_MAIN = KESTROVA_MORE_GAME_URL_MAIN;
    static constexpr std::string_view MORE_GAMES_URL_BACKUP = KESTROVA_MORE_GAMES_URL_BACKUP;
    static constexpr std::string_view INTERSTITIAL_HOUSE_AD_URL = KESTROVA_INTERSTITIAL_HOUSE_AD_URL;
};
