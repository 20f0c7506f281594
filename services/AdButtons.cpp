/** @file AdButtons.cpp */
#include "services/AdButtons.h"

#include "services/MainManager.h"

// Runs the inherited click handling, then hands over to MainManager.
void ShowAdButton::ButtonClick() {
    OverrideButton::ButtonClick();
    MainManager::Instance().ShowAd();
}
