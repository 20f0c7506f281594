/** @file APIManager.cpp */
#include "services/APIManager.h"

#include "engine/runtime/Log.h"
#include "engine/services/PlatformServices.h"
#include "services/ConfigurationAnswer.h"
#include "services/Datamanager.h"
#include "services/ServerDataManager.h"

// Fetches the ad configuration and spreads it over the game's managers. OnStart starts Configure,
// which waits for a connection and then goes through CallAPI to SendWebRequest. The body of the
// answer comes back through a callback to GetSucssesResponse, which writes the identifiers into
// ServerDataManager and the ads flag into Datamanager.
std::string APIManager::endPointUrl;

void APIManager::OnStart() {
    // Stands before the started_ check, so a repeated OnStart still refreshes the token but sends
    // no second request.
    if (ServerDataManager* data = ServerDataManager::Instance()) {
        TokanNumber = data->TokenNum;
    }
    if (started_) {
        return;
    }
    // Set before the early returns below, so a run without an address or web client logs that once
    // and does not try again.
    started_ = true;
    if (endPointUrl.empty()) {
        engine::Log::Info("No configuration server is set (configServerUrl): ads stay off for this run");
        return;
    }
    if (!engine::Engine::Current().HasHttp()) {
        engine::Log::Warning("The game has no web client: ads stay off for this run");
        return;
    }
    StartRoutine(Configure());
}

engine::Routine APIManager::Configure() {
    const engine::Reachability* reachability = engine::Engine::Current().Services().reachability.get();
    co_await engine::WaitUntil([reachability] { return reachability->IsInternetReachable(); });
    // Real seconds: the game's time may stand still (a pause) while the request still should go out.
    co_await engine::WaitSecondsUnscaled{2.0f};
    CallAPI(
        Method::Get, "gamedetailsdata", {}, [this](const std::string& data) { GetSucssesResponse(data); },
        [this](const std::string& data) { GetFailResponse(data); });
}

void APIManager::CallAPI(Method method, const std::string& function, const engine::FormFields& formData,
                         Callback onSuccess, Callback onFailed) {
    StartRoutine(SendWebRequest(method, function, formData, std::move(onSuccess), std::move(onFailed)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the first co_await.
engine::Routine APIManager::SendWebRequest(Method method, std::string function, engine::FormFields formData,
                                           Callback onSuccess, Callback onFailed) {
    engine::HttpClient& http = engine::Engine::Current().Http();
    const std::string address = endPointUrl + "/" + function;
    std::shared_ptr<engine::HttpRequest> request =
        method == Method::Post ? http.Post(address, formData) : http.Get(address);
    co_await engine::WaitFor(request);
    if (request->Failed()) {
        engine::Log::Warning("The configuration server could not be reached: " + request->Error());
        // Either callback may be left empty; calling an empty std::function would throw.
        if (onFailed) {
            onFailed(request->Error());
        }
    } else if (onSuccess) {
        onSuccess(request->Body());
    }
}

void APIManager::GetSucssesResponse(const std::string& data) {
    ServerDataManager* server = ServerDataManager::Instance();
    if (server == nullptr) {
        engine::Log::Error("A configuration answer came, but there is no ServerDataManager to take it");
        return;
    }
    // Read gets the token held before this answer, since the loop below may replace it.
    const ConfigurationAnswer answer = ConfigurationAnswer::Read(data, server->TokenNum);
    for (const auto& [field, value] : answer.values) {
        switch (field) {
        case ConfigurationAnswer::Field::GameName:
            server->GameName = value;
            break;
        case ConfigurationAnswer::Field::TokenNum:
            // TokanNumber keeps the copy made in OnStart.
            server->TokenNum = value;
            break;
        case ConfigurationAnswer::Field::DisplayNetIntId:
            server->DisplayNetIntId = value;
            break;
        case ConfigurationAnswer::Field::DisplayNetVideoId:
            server->DisplayNetVideoId = value;
            break;
        case ConfigurationAnswer::Field::VideoNetAppID:
            server->VideoNetAppID = value;
            break;
        case ConfigurationAnswer::Field::VideoNetIntID:
            server->VideoNetIntID = value;
            break;
        case ConfigurationAnswer::Field::VideoNetVideoID:
            server->VideoNetVideoID = value;
            break;
        }
    }
    // An answer without the flag leaves the setting alone. The identifiers are stored first, so
    // set-up waiting for ads finds them in place.
    if (answer.isads) {
        if (Datamanager* flags = Datamanager::Instance()) {
            flags->SetIsads(*answer.isads);
        }
    }
}

// Empty because SendWebRequest has already logged the error.
void APIManager::GetFailResponse(const std::string& /*data*/) {}
