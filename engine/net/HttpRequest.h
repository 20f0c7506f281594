/** @file HttpRequest.h One web request in flight or finished: a background operation a routine can wait for.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/runtime/AsyncOperation.h"

namespace engine {

class Texture;

// Made by HttpClient and finished by its per-frame poll, on the game thread; reading it never blocks. The
// client keeps a request alive until it finishes, so a caller that does not need the answer (a report) may
// drop its pointer at once.
class HttpRequest final : public AsyncOperation {
public:
    enum class State { InFlight, Answered, Failed };

    bool IsDone() const override { return state_ != State::InFlight; }
    State GetState() const { return state_; }
    // The server answered, whatever its status; Body() holds the whole answer.
    bool Answered() const { return state_ == State::Answered; }
    // No usable answer: no connection, a time-out, an answer over the size limit, a refused address, or (for
    // an image download) an answer that is not an image within the limits.
    bool Failed() const { return state_ == State::Failed; }
    bool TimedOut() const { return timedOut_; }
    bool CutOff() const { return cutOff_; }

    // The HTTP status of the answer; 0 before one came.
    long Status() const { return status_; }
    bool StatusIsSuccess() const { return status_ >= 200 && status_ < 300; }
    // The answer's bytes, as text.
    const std::string& Body() const { return body_; }
    // Why it failed, in plain words; never the address, which may hold keys.
    const std::string& Error() const { return error_; }
    // The texture an image download fills; null for other requests.
    const std::shared_ptr<Texture>& Image() const { return image_; }

private:
    friend class HttpClient;

    State state_ = State::InFlight;
    long status_ = 0;
    std::string body_;
    std::string error_;
    std::size_t maxBodyBytes_ = 0;
    bool timedOut_ = false;
    bool cutOff_ = false;
    std::shared_ptr<Texture> image_;
    std::size_t maxImagePixels_ = 0;
    // libcurl's handle and the form text it sends; owned by the client while the request is in flight.
    void* easy_ = nullptr;
    void* headers_ = nullptr;
    std::string postBody_;
};

} // namespace engine
