/** @file ServerDataManager.cpp */
#include "services/ServerDataManager.h"

#include "engine/net/HttpClient.h"
#include "engine/runtime/Log.h"
#include "engine/store/PreferencesStore.h"
#include "services/APIManager.h"
#include "services/InstanceSlot.h"
#include "services/ServiceSettings.h"

namespace {
// Keeps the game's identity and the ad identifiers as plain strings and registers an installation
// with the configuration server. ApplySettings has to fill the strings before OnStart, because
// Register posts the name, package and token it finds there. OnStart checks the stored flag, then
// the address and the HTTP client, and only then starts the routine, whose outcome goes to the log
// alone.
InstanceSlot<ServerDataManager> instance;
} // namespace

ServerDataManager* ServerDataManager::Instance() {
    return instance.Get();
}

// Copies the texts, so a later change to the settings arrives only with another call. The names
// must match ServiceSettings::Definitions exactly: videoNetAppId fills VideoNetAppID despite the
// different ending.
void ServerDataManager::ApplySettings(const ServiceSettings& settings) {
    DisplayNetAppId = settings.Get("displayNetAppId");
    DisplayNetIntId = settings.Get("displayNetIntId");
    DisplayNetVideoId = settings.Get("displayNetVideoId");
    DisplayNetBnrId = settings.Get("displayNetBnrId");
    DisplayNetNativeId = settings.Get("displayNetNativeId");
    DisplayNetOpenAppId = settings.Get("displayNetOpenAppId");
    VideoNetAppID = settings.Get("videoNetAppId");
    VideoNetIntID = settings.Get("videoNetIntId");
    VideoNetVideoID = settings.Get("videoNetVideoId");
    GameName = settings.Get("gameName");
    PkgName = settings.Get("packageName");
    TokenNum = settings.Get("tokenNumber");
}

void ServerDataManager::OnSetUp() {
    instance.Set(this);
}

void ServerDataManager::OnStart() {
    instance.Set(this);
    engine::PreferencesStore& preferences = engine::Engine::Current().Preferences();
    if (preferences.GetInt(kFirstTimeKey, 0) != 0) {
        return;
    }
    // Without a server the installation is not registered yet: a later run with an address still sends it.
    if (APIManager::endPointUrl.empty() || !engine::Engine::Current().HasHttp()) {
        engine::Log::Info("No configuration server is set (configServerUrl): the game is not registered");
        return;
    }
    StartRoutine(Register());
    preferences.SetInt(kFirstTimeKey, 1);
}

engine::Routine ServerDataManager::Register() {
    // The coroutine's own shared pointer keeps the request alive across the wait, so its error and
    // status can be read afterwards.
    std::shared_ptr<engine::HttpRequest> request = engine::Engine::Current().Http().Post(
        APIManager::endPointUrl + "/adddetails",
        {{"name", GameName}, {"package_name", PkgName}, {"token_no", TokenNum}});
    co_await engine::WaitFor(request);
    // A request that failed has its own error text; one that was answered is judged by its HTTP
    // status. Neither case touches the stored flag.
    if (request->Failed()) {
        engine::Log::Error("Registration with the configuration server failed: " + request->Error());
    } else if (!request->StatusIsSuccess()) {
        engine::Log::Error("Registration with the configuration server failed: HTTP status " +
                           std::to_string(request->Status()));
    } else {
        engine::Log::Info("Token Success!");
    }
}
