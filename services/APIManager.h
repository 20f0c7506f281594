/** @file APIManager.h The configuration client: asks the configuration server, once per run, which ad
 * identifiers to use and whether ads run, and applies the answer. */
#pragma once

#include <functional>
#include <string>

#include "core/Singleton.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Routine.h"

class APIManager : public Singleton<APIManager> {
public:
    enum class Method { Post = 0, Get = 1 };
    using Callback = std::function<void(const std::string&)>;

    APIManager() = default;
    APIManager(const APIManager&) = default;

    // The configuration server's base address (scheme, host, port 8080 and "/game"); a setting. Empty: no
    // request is sent, ads stay off, and the log says so once.
    static std::string endPointUrl;

    // Copies the token, and starts the configuration routine: once the internet is reachable and 2 seconds
    // later, one GET of endPointUrl + "/gamedetailsdata".
    void OnStart() override;

    void CallAPI(Method method, const std::string& function, const engine::FormFields& formData,
                 Callback onSuccess, Callback onFailed);
    // endPointUrl + "/" + function, the form sent only with Post. onFailed(error) when no answer came (no
    // connection, the time-out, an answer over the limit), else onSuccess(body), whatever the HTTP status.
    engine::Routine SendWebRequest(Method method, std::string function, engine::FormFields formData,
                                   Callback onSuccess, Callback onFailed);

    // Applies a configuration answer to ServerDataManager and Datamanager (ConfigurationAnswer's rules).
    void GetSucssesResponse(const std::string& data);
    // Ads stay as they are.
    void GetFailResponse(const std::string& data);

    std::string TokanNumber;

private:
    engine::Routine Configure();
    bool started_ = false;
};
