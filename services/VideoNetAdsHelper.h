/** @file VideoNetAdsHelper.h The video network's helper: identifiers and log switches, and show calls that
 * keep their callbacks and show nothing. */
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"

class VideoNetAdsHelper : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // Logs that the video network is about to be checked before its set-up.
    void initn();
    void ShowAd() {}
    void ShowAd(const std::string& zone);
    void ShowAd(const std::string& zone, Callback finished, Callback skipped = {}, Callback failed = {},
                Callback continued = {});

    // Per-platform game identifiers: settings.
    std::string iosGameID;
    std::string androidGameID;
    bool enableTestMode = true;
    bool showInfoLogs = false;
    bool showDebugLogs = false;
    bool showWarningLogs = true;
    bool showErrorLogs = true;

    static Callback handleFinished;
    static Callback handleSkipped;
    static Callback handleFailed;
    static Callback onContinue;
    static std::string lastZone;
};
