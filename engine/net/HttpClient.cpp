/** @file HttpClient.cpp */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "engine/media/Texture.h"
#include "engine/net/ImageDecoder.h"
#include "engine/runtime/Log.h"
#include "engine/services/AddressOpener.h"

namespace engine {

namespace {

// Runs web requests without blocking, using libcurl's multi interface and an epoll set. Start
// configures a transfer and adds it to inFlight_; libcurl then reports the sockets to watch
// through WatchSocket and its next deadline through SetTimer. Poll passes ready sockets and a due
// timer back through Act, then gives each completed transfer to Finish. A request in inFlight_
// holds a curl handle and perhaps a header list, which Finish, Cancel or the destructor releases.
// Nothing here locks this state, so calls on one client must not overlap between threads.
CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}
CURL* Easy(void* easy) {
    return static_cast<CURL*>(easy);
}

// libcurl's global set-up belongs to the process, not to a client, so further clients skip it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Ready sockets taken from the set per poll.
constexpr int kReadyPerPoll = 64;

} // namespace

HttpClient::HttpClient(HttpLimits defaults) : defaults_(defaults) {
    GlobalInit();
    multi_ = curl_multi_init();
    if (multi_ != nullptr) {
        // Set before any transfer is added, since these callbacks are how the client learns what
        // to watch and when to wake. They hold `this`, so the client must stay at one address.
        curl_multi_setopt(Multi(multi_), CURLMOPT_SOCKETFUNCTION, &HttpClient::WatchSocket);
        curl_multi_setopt(Multi(multi_), CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(Multi(multi_), CURLMOPT_TIMERFUNCTION, &HttpClient::SetTimer);
        curl_multi_setopt(Multi(multi_), CURLMOPT_TIMERDATA, this);
    }
    // Close-on-exec keeps the descriptor out of programs this process starts.
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) {
        Log::Error(
            "The web client cannot watch its connections (epoll_create1 failed): no request will finish");
    }
    // Allocated once and reused by each Poll.
    ready_ = std::make_unique<epoll_event[]>(kReadyPerPoll);
    // Room for the usual number of requests in flight, so starting one does not grow the list mid-game.
    inFlight_.reserve(32);
}

// Anyone still holding a request sees it fail as "cancelled". Each transfer leaves the multi
// handle before being freed, and the header list goes after the handle that uses it. The epoll set
// is closed last because curl_multi_cleanup may still close connections and report their sockets
// to WatchSocket.
HttpClient::~HttpClient() {
    for (const std::shared_ptr<HttpRequest>& request : inFlight_) {
        curl_multi_remove_handle(Multi(multi_), Easy(request->easy_));
        curl_easy_cleanup(Easy(request->easy_));
        request->easy_ = nullptr;
        curl_slist_free_all(static_cast<curl_slist*>(request->headers_));
        request->headers_ = nullptr;
        Fail(*request, "cancelled");
    }
    inFlight_.clear();
    curl_multi_cleanup(Multi(multi_));
    if (epoll_ >= 0) {
        ::close(epoll_);
    }
}

// The engine receives plain pointers, so the client has to outlive the engine's use of them.
void HttpClient::InstallInto(Engine& engine) {
    engine.SetHttp(this);
    engine.AddFrameService(this);
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string_view url, const HttpLimits& limits) {
    return Start(url, limits, std::make_shared<HttpRequest>(), false);
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view url, const FormFields& form,
                                              const HttpLimits& limits) {
    auto request = std::make_shared<HttpRequest>();
    request->postBody_ = EncodeForm(form);
    return Start(url, limits, std::move(request), true);
}

std::shared_ptr<HttpRequest> HttpClient::PostBody(std::string_view url, std::string body,
                                                  const std::string& contentType, const HttpLimits& limits) {
    auto request = std::make_shared<HttpRequest>();
    request->postBody_ = std::move(body);
    return Start(url, limits, std::move(request), true, contentType);
}

std::shared_ptr<HttpRequest> HttpClient::GetImage(std::string_view url, std::shared_ptr<Texture> into,
                                                  const HttpLimits& limits) {
    auto request = std::make_shared<HttpRequest>();
    request->image_ = std::move(into);
    // Kept in the request because decoding happens in Finish, when the caller's limits may no
    // longer exist.
    request->maxImagePixels_ = limits.maxImagePixels;
    if (request->image_ == nullptr) {
        Fail(*request, "no texture to download the image into");
        return request;
    }
    return Start(url, limits, std::move(request), false);
}

// Never returns null: a request that cannot start comes back already failed and is not put in
// inFlight_, so Poll never deals with it.
std::shared_ptr<HttpRequest> HttpClient::Start(std::string_view url, const HttpLimits& limits,
                                               std::shared_ptr<HttpRequest> request, bool post,
                                               const std::string& contentType) {
    if (!AddressOpener::IsWebAddress(url)) {
        Fail(*request, "not a web address (only http and https are fetched)");
        return request;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr || multi_ == nullptr) {
        Fail(*request, "the web client could not start a request");
        return request;
    }
    request->maxBodyBytes_ = limits.maxBodyBytes;
    // A string_view need not end in a zero byte, which libcurl expects. libcurl copies the
    // address, so this string may go when Start returns.
    const std::string address(url);
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    // Signals cannot be used for time-outs in a program with threads (the sound thread).
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects are limited as well as the first address, so a server cannot send the client on to
    // another scheme such as file. More than five hops fail the transfer.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // The certificate must be valid and, with the value 2, must also match the host name.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The total limit includes the time spent connecting.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // A declared length over the limit is refused before its first byte; the write callback catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Kestrova/0.1");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::WriteBody);
    // Both options hold a plain pointer: one tells WriteBody where to append, the other lets Poll
    // find the request again. The reference in inFlight_ keeps it valid while the transfer runs.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    if (post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy the body, so postBody_ must not change until the transfer ends.
        // The explicit size lets a body containing zero bytes go out whole.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postBody_.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request->postBody_.size()));
        // Without a type, libcurl labels the body application/x-www-form-urlencoded, which is what
        // Post sends.
        if (!contentType.empty()) {
            curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
            // libcurl uses the list without copying it, so the request keeps it until the handle
            // is gone.
            request->headers_ = headers;
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        }
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(static_cast<curl_slist*>(request->headers_));
        request->headers_ = nullptr;
        Fail(*request, "the web client could not start a request");
        return request;
    }
    // Adding the handle made libcurl ask for a timer, which SetTimer only noted; the transfer gets
    // going at the next Poll.
    request->easy_ = easy;
    inFlight_.push_back(request);
    return request;
}

// Called by libcurl for each piece of the body. A total exactly at the limit is kept: with 1000
// allowed and 900 held, 100 more fit but 200 end the transfer. cutOff_ lets Finish tell this from
// other write errors.
std::size_t HttpClient::WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<HttpRequest*>(user);
    const std::size_t bytes = size * count;
    if (request.body_.size() + bytes > request.maxBodyBytes_) {
        request.cutOff_ = true;
        // Less than was handed aborts the transfer (CURLE_WRITE_ERROR).
        return 0;
    }
    request.body_.append(data, bytes);
    return bytes;
}

// libcurl calls this from inside its own functions whenever its interest in a socket changes.
// watched_ goes up when a socket becomes known and down when a known one is removed, and Poll
// skips epoll_wait while it is zero.
int HttpClient::WatchSocket(void* /*easy*/, int socket, int what, void* client, void* socketData) {
    auto& self = *static_cast<HttpClient*>(client);
    if (self.epoll_ < 0) {
        return 0;
    }
    // libcurl keeps a pointer per socket for us (curl_multi_assign), and forgets it with the socket: non-null
    // once the socket is in the set.
    const bool known = socketData != nullptr;
    if (what == CURL_POLL_REMOVE) {
        if (known) {
            // The socket may be closed already, which took it out of the set: nothing to undo then.
            (void)epoll_ctl(self.epoll_, EPOLL_CTL_DEL, socket, nullptr);
            --self.watched_;
        }
        return 0;
    }
    epoll_event wanted{};
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) {
        wanted.events |= EPOLLIN;
    }
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) {
        wanted.events |= EPOLLOUT;
    }
    wanted.data.fd = socket;
    if (known) {
        // ENOENT means the kernel dropped the socket when it was closed and the number now belongs
        // to a new one, so it is added afresh.
        if (epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &wanted) != 0 && errno == ENOENT) {
            (void)epoll_ctl(self.epoll_, EPOLL_CTL_ADD, socket, &wanted);
        }
        return 0;
    }
    // A number the set still holds from a closed socket (a copy of it kept it there) is changed in place.
    if (epoll_ctl(self.epoll_, EPOLL_CTL_ADD, socket, &wanted) != 0 && errno == EEXIST) {
        (void)epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &wanted);
    }
    ++self.watched_;
    // Only the pointer being non-null matters: it marks the socket as known for the next call.
    curl_multi_assign(Multi(self.multi_), static_cast<curl_socket_t>(socket), &self);
    return 0;
}

int HttpClient::SetTimer(void* /*multi*/, long timeoutMs, void* client) {
    auto& self = *static_cast<HttpClient*>(client);
    // libcurl asks not to be called from inside its own callback: the next poll runs the timer.
    self.timerSet_ = timeoutMs >= 0;
    // A negative time-out means no timer, so timerSet_ is false and this value goes unread. Zero
    // means due at once, which is the next Poll.
    self.timerDue_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0L));
    return 0;
}

// libcurl may call WatchSocket and SetTimer during this call. The running count is not needed, as
// Poll learns of completed transfers from the message queue.
void HttpClient::Act(int socket, int events) {
    int running = 0;
    curl_multi_socket_action(Multi(multi_), static_cast<curl_socket_t>(socket), events, &running);
}

// Never waits, so it can be called often. Transfers advance only in here.
void HttpClient::Poll() {
    if (inFlight_.empty()) {
        return;
    }
    if (watched_ > 0) {
        // A time-out of 0 returns at once, and a failure gives -1, which skips the loop. Sockets
        // beyond the 64 taken stay ready for the next poll.
        const int ready = epoll_wait(epoll_, ready_.get(), kReadyPerPoll, 0);
        // Acting on one socket may change the set; the ready list is ours and stays as it was taken.
        for (int i = 0; i < ready; ++i) {
            const std::uint32_t got = ready_[static_cast<std::size_t>(i)].events;
            int events = 0;
            if ((got & EPOLLIN) != 0) {
                events |= CURL_CSELECT_IN;
            }
            if ((got & EPOLLOUT) != 0) {
                events |= CURL_CSELECT_OUT;
            }
            if ((got & (EPOLLERR | EPOLLHUP)) != 0) {
                events |= CURL_CSELECT_ERR;
            }
            Act(ready_[static_cast<std::size_t>(i)].data.fd, events);
        }
    }
    if (timerSet_ && std::chrono::steady_clock::now() >= timerDue_) {
        // Cleared before acting, because libcurl may set a new timer during the call and clearing
        // afterwards would lose it.
        timerSet_ = false;
        Act(CURL_SOCKET_TIMEOUT, 0);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The handle and result are read out first: the message is no longer valid once Finish
        // removes the handle.
        CURL* easy = message->easy_handle;
        const int code = message->data.result;
        char* privateData = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
        auto* request = reinterpret_cast<HttpRequest*>(privateData);
        Finish(*request, code);
    }
}

// Releases the transfer, takes the request off the list and then settles its outcome.
void HttpClient::Finish(HttpRequest& request, int curlCode) {
    CURL* easy = Easy(request.easy_);
    // The status lives in the handle, so it is read before the clean-up.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(Multi(multi_), easy);
    curl_easy_cleanup(easy);
    request.easy_ = nullptr;
    curl_slist_free_all(static_cast<curl_slist*>(request.headers_));
    request.headers_ = nullptr;
    // Keep the request alive past its removal from the list: the list may hold the last reference.
    std::shared_ptr<HttpRequest> keep;
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                           [&request](const std::shared_ptr<HttpRequest>& r) { return r.get() == &request; });
    if (it != inFlight_.end()) {
        keep = std::move(*it);
        inFlight_.erase(it);
    }

    const auto code = static_cast<CURLcode>(curlCode);
    // Checked ahead of the general error, since WriteBody's refusal arrives as a plain write
    // error. The partial body is dropped so it cannot pass for a whole answer.
    if (request.cutOff_ || code == CURLE_FILESIZE_EXCEEDED) {
        request.cutOff_ = true;
        request.body_.clear();
        Fail(request, "the answer was longer than the " + std::to_string(request.maxBodyBytes_) +
                          " bytes allowed and was cut off");
        return;
    }
    if (code != CURLE_OK) {
        request.timedOut_ = code == CURLE_OPERATION_TIMEDOUT;
        Fail(request, curl_easy_strerror(code));
        return;
    }
    // A plain request counts as Answered whatever the status, even 404, so callers must look at
    // it. An image request with such a status fails instead, and its body is not decoded.
    request.status_ = status;
    if (request.image_ != nullptr) {
        std::string error;
        if (!request.StatusIsSuccess()) {
            Fail(request, "the image server answered with status " + std::to_string(status));
        } else if (!ImageDecoder::Decode(request.body_, request.maxImagePixels_, *request.image_, error)) {
            Fail(request, error);
        } else {
            request.state_ = HttpRequest::State::Answered;
        }
        return;
    }
    request.state_ = HttpRequest::State::Answered;
}

// Does nothing to a request that is no longer in flight, so an earlier outcome stands. The local
// reference keeps the request alive until Fail has written to it.
void HttpClient::Cancel(HttpRequest& request) {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                           [&request](const std::shared_ptr<HttpRequest>& r) { return r.get() == &request; });
    if (it == inFlight_.end()) {
        return;
    }
    const std::shared_ptr<HttpRequest> keep = std::move(*it);
    inFlight_.erase(it);
    curl_multi_remove_handle(Multi(multi_), Easy(request.easy_));
    curl_easy_cleanup(Easy(request.easy_));
    request.easy_ = nullptr;
    curl_slist_free_all(static_cast<curl_slist*>(request.headers_));
    request.headers_ = nullptr;
    Fail(request, "cancelled");
}

// Records the outcome only; handles and the list are the caller's business.
void HttpClient::Fail(HttpRequest& request, std::string error) {
    request.error_ = std::move(error);
    request.state_ = HttpRequest::State::Failed;
}

// Percent-encodes byte by byte, so a space becomes %20 and a two-byte UTF-8 letter becomes two
// escapes.
std::string HttpClient::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // char may be signed; without the cast, bytes above 127 could turn negative and index
        // outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            escaped.push_back(c);
        } else {
            escaped.push_back('%');
            // High half first: '/' is 0x2F and becomes %2F.
            escaped.push_back(kHex[byte >> 4]);
            escaped.push_back(kHex[byte & 0x0F]);
        }
    }
    return escaped;
}

// Names and values are escaped so that an & or = inside them cannot split a pair: a = 1 and b = "x
// y" give a=1&b=x%20y. An empty form gives an empty body.
std::string HttpClient::EncodeForm(const FormFields& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        // Every pair adds at least its =, so an empty body reliably means the first pair.
        if (!body.empty()) {
            body.push_back('&');
        }
        body.append(Escape(name)).append("=").append(Escape(value));
    }
    return body;
}

} // namespace engine
