/** @file ServerDataManager.h The game's identity at the configuration server and the ad networks'
 * identifiers, some of them replaced by the configuration answer; sends the first-start registration. */
#pragma once

#include <string>

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"

class ServiceSettings;

class ServerDataManager : public engine::Behaviour {
public:
    // Set when the component is set up and again when it starts; null when there is none.
    static ServerDataManager* Instance();

    // The values the editor would have given, from the service settings.
    void ApplySettings(const ServiceSettings& settings);

    void OnSetUp() override;
    // On the first start of an installation ("FirstTime" reads 0) sends the registration and writes
    // "FirstTime" = 1 at once, so it is sent once even if the answer never comes.
    void OnStart() override;

    std::string DisplayNetAppId;
    std::string DisplayNetIntId;
    std::string DisplayNetVideoId;
    std::string DisplayNetBnrId;
    std::string DisplayNetNativeId;
    std::string DisplayNetOpenAppId;
    std::string VideoNetAppID;
    std::string VideoNetIntID;
    std::string VideoNetVideoID;
    std::string GameName;
    std::string PkgName;
    std::string TokenNum;

    static constexpr const char* kFirstTimeKey = "FirstTime";

private:
    engine::Routine Register();
};
