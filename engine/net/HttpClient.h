/** @file HttpClient.h The game's web client: GET, POST with a form body and image downloads, on libcurl's
 * multi interface, advanced once per frame without blocking. */
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/HttpRequest.h"
#include "engine/runtime/Engine.h"

struct epoll_event;

namespace engine {

class Texture;

struct HttpLimits {
    // Time to reach the server, and for the whole exchange, in milliseconds.
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    // An answer longer than this is cut off and the request fails: a server cannot make the game hold an
    // endless body.
    std::size_t maxBodyBytes = 1u << 20;
    // Image downloads: the decoded size allowed (width × height), checked from the image's header before
    // any pixel is decoded.
    std::size_t maxImagePixels = 2048u * 2048u;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Only http and https are spoken (also after a redirect); TLS certificates and host names are verified.
// Poll is event-driven: the sockets libcurl watches are kept in an epoll set as libcurl names them, each
// frame asks that set once, without waiting, which sockets are ready, and libcurl is only called for those
// and for a timer that is due. Requests that are only waiting cost the frame one system call together,
// whatever their number (poll() over each socket cost 3 µs for 20 of them; epoll does not look at sockets
// that have nothing to say), and allocate nothing. Requests still in flight when the client goes fail with
// "cancelled".
class HttpClient final : public FrameService {
public:
    explicit HttpClient(HttpLimits defaults = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(std::string_view url) { return Get(url, defaults_); }
    std::shared_ptr<HttpRequest> Get(std::string_view url, const HttpLimits& limits);
    // The fields are sent URL-encoded (application/x-www-form-urlencoded).
    std::shared_ptr<HttpRequest> Post(std::string_view url, const FormFields& form) {
        return Post(url, form, defaults_);
    }
    std::shared_ptr<HttpRequest> Post(std::string_view url, const FormFields& form, const HttpLimits& limits);
    // A body of its own kind (a JSON document, say), sent with `contentType`.
    std::shared_ptr<HttpRequest> PostBody(std::string_view url, std::string body,
                                          const std::string& contentType, const HttpLimits& limits);
    // Downloads an image (PNG, JPEG, ...) into `into`, which takes the image's own size; the request fails
    // and the texture stays as it was when the answer is no image within the limits.
    std::shared_ptr<HttpRequest> GetImage(std::string_view url, std::shared_ptr<Texture> into) {
        return GetImage(url, std::move(into), defaults_);
    }
    std::shared_ptr<HttpRequest> GetImage(std::string_view url, std::shared_ptr<Texture> into,
                                          const HttpLimits& limits);

    // Stops a request still in flight: it fails with "cancelled" at once, and whatever the server was about
    // to answer is not read. A request that is done already stays as it is.
    void Cancel(HttpRequest& request);

    // Called once per frame by the engine: moves every request on and finishes those that are done.
    void Poll() override;
    std::size_t InFlight() const { return inFlight_.size(); }
    const HttpLimits& Defaults() const { return defaults_; }

    // Percent-encoding of one query or form value (RFC 3986 unreserved characters kept).
    static std::string Escape(std::string_view text);
    static std::string EncodeForm(const FormFields& form);

    // Makes this the engine's web client and one of its frame services. Like the store, the client is
    // borrowed: it must outlive the engine.
    void InstallInto(Engine& engine);

private:
    std::shared_ptr<HttpRequest> Start(std::string_view url, const HttpLimits& limits,
                                       std::shared_ptr<HttpRequest> request, bool post,
                                       const std::string& contentType = {});
    void Finish(HttpRequest& request, int curlCode);
    static void Fail(HttpRequest& request, std::string error);
    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* request);
    // libcurl's socket and timer callbacks: which sockets to watch for what, and when it next needs a call.
    static int WatchSocket(void* easy, int socket, int what, void* client, void* socketData);
    static int SetTimer(void* multi, long timeoutMs, void* client);
    void Act(int socket, int events);

    HttpLimits defaults_;
    void* multi_ = nullptr;
    std::vector<std::shared_ptr<HttpRequest>> inFlight_;
    // The epoll set of the sockets libcurl watches, how many it holds, and room for the ready ones of one
    // poll (more wait for the next frame: the set reports a socket until it is read).
    int epoll_ = -1;
    std::size_t watched_ = 0;
    std::unique_ptr<epoll_event[]> ready_;
    bool timerSet_ = false;
    std::chrono::steady_clock::time_point timerDue_{};
};

} // namespace engine
