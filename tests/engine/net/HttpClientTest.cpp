/** @file HttpClientTest.cpp The web client against servers on 127.0.0.1: answers, forms, images, and servers
 * that stall or never stop talking, with no frame ever waiting for them. */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/media/Texture.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "tests/loopback/LoopbackServer.h"
#include "tests/support/EngineTest.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills a tightly packed buffer of three bytes a pixel and lets the image writer encode it into a
// string, so no file is needed. The buffer starts at zero, so setting one channel gives a pure
// colour.
std::string Png(int width, int height) {
    // Top row red, every other row blue, so the row order can be checked.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3), 0);
    for (int x = 0; x < width; ++x) {
        rgb[static_cast<std::size_t>(x * 3)] = 255;
    }
    for (int y = 1; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The offset is row, then column, then channel. In a 4 × 3 image the blue byte of
            // column 1 in row 2 is (2 × 4 + 1) × 3 + 2 = 29 of 36.
            rgb[static_cast<std::size_t>((y * width + x) * 3 + 2)] = 255;
        }
    }
    std::string png;
    // The writer takes a plain C callback, so the lambda captures nothing and reaches the string
    // through the context pointer. It appends, so the result stays right if the data comes in
    // several pieces.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, width, height, 3, rgb.data(), width * 3);
    return png;
}

// Makes a suspended routine observable from outside: the test reads the two fields after running
// frames.
class Waiter : public engine::Behaviour {
public:
    // The shared pointer is taken by value, so it is kept in the coroutine's own state and the
    // request stays alive while the routine is suspended.
    engine::Routine WaitForAnswer(std::shared_ptr<engine::HttpRequest> request) {
        co_await engine::WaitFor(request);
        answer = request->Body();
        // Set apart from the answer, so that a routine that resumed with an empty body can be told
        // from one that never resumed.
        resumed = true;
    }
    std::string answer;
    bool resumed = false;
};

// Every route is registered before the server starts, then the client is installed into the
// engine, so that running frames is what moves its requests on. Tests start a request, call
// RunUntilDone and then inspect the request they still hold.
class HttpClientTest : public testing_support::EngineTest {
protected:
    HttpClientTest() {
        server.server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello, bus", "text/plain");
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such page", "text/plain");
        });
        server.server.Post("/form", [](const httplib::Request& request, httplib::Response& response) {
            // Three parts joined by bars: the content type, the body as it was sent, and one field
            // as the server decoded it. A test can thus check the encoded text and its meaning in
            // one comparison.
            response.set_content(request.get_header_value("Content-Type") + "|" + request.body + "|" +
                                     request.get_param_value("name"),
                                 "text/plain");
        });
        // Asks to hold the connection for ten seconds, far beyond the one-second limit of the
        // time-out test. The other users of this route cancel the request or drop the client
        // instead of waiting.
        server.server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            server.HoldOpen(10.0);
            response.set_content("too late", "text/plain");
        });
        server.server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            // No length is declared, so the client can only find out how much there is by
            // counting. The provider goes on in 16 KiB pieces until the server is stopping or a
            // write fails, for instance because the client hung up.
            response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                const std::string chunk(16 * 1024, 'x');
                return !server.Stopping() && sink.write(chunk.data(), chunk.size());
            });
        });
        server.server.Get("/long", [](const httplib::Request&, httplib::Response& response) {
            // The whole 200 KiB have a declared length, the counterpart to the endless route. Both
            // exceed the 64 KiB that the limit test allows.
            response.set_content(std::string(200 * 1024, 'y'), "text/plain");
        });
        server.server.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_param_value("n"), "text/plain");
        });
        server.server.Get("/image.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(Png(4, 3), "image/png");
        });
        server.server.Get("/huge.png", [](const httplib::Request&, httplib::Response& response) {
            // 300 × 300 is 90,000 pixels, above the 65,536 that the image limit test permits,
            // although the image itself is valid.
            response.set_content(Png(300, 300), "image/png");
        });
        server.server.Get("/notimage.png", [](const httplib::Request&, httplib::Response& response) {
            // The content type claims a PNG, so only the bytes can reveal that this is no image.
            response.set_content("<html>not an image</html>", "image/png");
        });
        // A non-fatal check, because GoogleTest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(server.Start());
        http.InstallInto(GetEngine());
    }

    // Runs frames until the request is done or `wallSeconds` of real time passed; records the longest frame.
    void RunUntilDone(const engine::HttpRequest& request, double wallSeconds = 5.0) {
        // The deadline is real time, since the server answers in real time whatever the engine's
        // clock says. Running out of time is not reported here: the loop just ends, and the caller
        // has to check the request's state.
        const auto until = Clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!request.IsDone() && Clock::now() < until) {
            const auto start = Clock::now();
            RunFrames(1);
            longestFrame =
                std::max(longestFrame, std::chrono::duration<double>(Clock::now() - start).count());
            // The sleep lies outside the measured span, so it does not count towards the longest
            // frame. It also gives the server's threads room to run.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Sets only the two limits the tests vary and leaves the others at their defaults.
    engine::HttpLimits Limits(long totalMs, std::size_t maxBytes = 64 * 1024) {
        engine::HttpLimits limits;
        limits.totalTimeoutMs = totalMs;
        limits.maxBodyBytes = maxBytes;
        return limits;
    }

    // Declared before the client, so it is destroyed after it: the client goes while the server it
    // may still be talking to exists.
    testing_support::LoopbackServer server;
    engine::HttpClient http;
    // In seconds, and kept across all waits of one test. Each test has a fresh fixture, so it
    // starts at zero again.
    double longestFrame = 0.0;
};

TEST_F(HttpClientTest, AnswersComeBackAsTextWithTheirStatusAnErrorStatusIsStillAnAnswer) {
    // Both requests are started before any frame runs, so they are under way together. The first
    // wait may finish the second request as well, and the second wait then returns at once.
    auto hello = http.Get(server.Url("/hello"));
    auto missing = http.Get(server.Url("/missing"));
    EXPECT_FALSE(hello->IsDone()) << "a request only moves on in the frames";
    RunUntilDone(*hello);
    RunUntilDone(*missing);
    ASSERT_TRUE(hello->Answered()) << hello->Error();
    EXPECT_EQ(hello->Status(), 200);
    EXPECT_EQ(hello->Body(), "hello, bus");
    ASSERT_TRUE(missing->Answered());
    EXPECT_EQ(missing->Status(), 404);
    EXPECT_EQ(missing->Body(), "no such page");
    // An answer with an error status must leave the count of running requests just like a good
    // one.
    EXPECT_EQ(http.InFlight(), 0u);
}

// A bare server for a burst: a long listening queue (the test server's holds five, and a connection it drops
// waits seconds for the kernel's retry), every request read as it comes, and all answered together once the
// last one is in, so that their sockets come ready at the same moment.
class BurstServer {
public:
    // The address starts zeroed, so port 0 asks the kernel for a free port, and getsockname reads
    // back which one it gave. If a step fails, the port stays -1 and no thread starts, which the
    // test sees through Port().
    explicit BurstServer(int expected) : expected_(expected) {
        listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listening_, 512) != 0 ||
            ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        // Started last, when the socket is already listening, so the thread finds everything it
        // uses in place.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: raise the flag, wait for the thread, then close the socket. Closing first
    // would leave the thread polling a descriptor that is gone. After a failed set-up there is no
    // thread to join.
    ~BurstServer() {
        stopping_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listening_ >= 0) {
            ::close(listening_);
        }
    }
    int Port() const { return port_; }

private:
    // Works in two phases: first it collects connections and their numbers without answering, then
    // it answers them in one go. If stopped early, it answers those it has and closes them.
    void Serve() {
        std::vector<std::pair<int, std::string>> waiting;
        while (!stopping_.load() && static_cast<int>(waiting.size()) < expected_) {
            // Waits at most 20 ms at a time so that the stop flag is noticed. A plain blocking
            // accept could keep the destructor's join waiting forever.
            pollfd ready{listening_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) {
                continue;
            }
            const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            // Connections are read one after another, so a silent one would hold up all the rest.
            // After two seconds without data the read gives up.
            timeval patience{2, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
            std::string request;
            char buffer[1024];
            // A request can arrive in pieces, so reading goes on until the blank line that ends
            // the headers. If the client closes or stalls first, what came so far is used and the
            // connection still counts.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // "GET /echo?n=<number> HTTP/1.1": the number is the answer.
            const std::size_t from = request.find("n=");
            // For "GET /echo?n=17 HTTP/1.1" the match is at 10, the number starts at 12 and the
            // space is at 14, so the length is 14 - 10 - 2 = 2 and the result "17". Without a
            // match the answer is empty.
            const std::string number =
                from == std::string::npos ? "" : request.substr(from + 2, request.find(' ', from) - from - 2);
            waiting.emplace_back(connection, number);
        }
        // The flag on each send keeps a client that has hung up from raising a signal that would
        // end the whole test process.
        for (const auto& [connection, number] : waiting) {
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                       std::to_string(number.size()) + "\r\nConnection: close\r\n\r\n" +
                                       number;
            (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        // Closing is left to a second loop so that it does not delay the answers still to be sent.
        for (const auto& waited : waiting) {
            ::close(waited.first);
        }
    }

    int expected_;
    int listening_ = -1;
    int port_ = -1;
    // Atomic because the test's thread writes it while the serving thread reads it.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// More answers ready at once than one poll takes: each comes back to its own request, none lost and none
// mixed up, the rest taken by the next poll.
TEST_F(HttpClientTest, ManyAnswersAtOnceEachComeBackToTheirOwnRequest) {
    constexpr int kRequests = 80;
    // The server withholds every answer until 80 connections are in, so the client has to have all
    // 80 open at once. One that kept some back until others finished would get nothing before the
    // deadline.
    BurstServer burst(kRequests);
    ASSERT_GT(burst.Port(), 0);
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < kRequests; ++i) {
        requests.push_back(
            http.Get("http://127.0.0.1:" + std::to_string(burst.Port()) + "/echo?n=" + std::to_string(i)));
    }
    const auto until = Clock::now() + std::chrono::seconds(20);
    // Waits for the whole set rather than for one request. The deadline turns a lost answer into a
    // failed check instead of a test that never ends.
    while (http.InFlight() > 0 && Clock::now() < until) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < kRequests; ++i) {
        SCOPED_TRACE(i);
        const engine::HttpRequest& request = *requests[static_cast<std::size_t>(i)];
        ASSERT_TRUE(request.Answered()) << request.Error();
        EXPECT_EQ(request.Body(), std::to_string(i));
    }
}

// The value holds the characters that would break a form: "&" becomes %26, "=" becomes %3D and a
// space becomes %20, not a plus sign. The last part of the answer shows that the server gets the
// original text back.
TEST_F(HttpClientTest, PostSendsTheFormUrlEncoded) {
    auto request = http.Post(server.Url("/form"), {{"name", "Bus & Co=1"}, {"token_no", "a b"}});
    RunUntilDone(*request);
    ASSERT_TRUE(request->Answered()) << request->Error();
    EXPECT_EQ(request->Body(),
              "application/x-www-form-urlencoded|name=Bus%20%26%20Co%3D1&token_no=a%20b|Bus & Co=1");
}

TEST_F(HttpClientTest, ARoutineWaitingForARequestResumesWithTheAnswer) {
    auto* waiter = engine::GameObject::Create("waiter")->AddComponent<Waiter>();
    auto request = http.Get(server.Url("/hello"));
    waiter->StartRoutine(waiter->WaitForAnswer(request));
    RunUntilDone(*request);
    // The wait ends with the frame in which the request is done. One more frame allows for a
    // routine that gets its turn only after that.
    RunFrames(1);
    EXPECT_TRUE(waiter->resumed);
    EXPECT_EQ(waiter->answer, "hello, bus");
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOutWithoutAFrameWaitingForIt) {
    // Taken before the request is made, so the measured time covers the whole time-out.
    const auto start = Clock::now();
    // A time-out well above the longest frame a loaded machine shows, so a frame that waited for the network
    // stands out from one that was merely slow.
    auto request = http.Get(server.Url("/stall"), Limits(1000));
    RunUntilDone(*request);
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(request->Failed());
    EXPECT_TRUE(request->TimedOut()) << request->Error();
    // Slightly below the full second to allow for rounding in the timers. The upper bound equals
    // the longest time RunUntilDone waits.
    EXPECT_GE(waited, 0.99);
    EXPECT_LT(waited, 5.0);
    EXPECT_LT(longestFrame, 0.5) << "a frame waited for the network";
}

TEST_F(HttpClientTest, AnswersOverTheLimitAreCutOffAndFail) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {{"an endless chunked body", "/endless"}, {"a long body with its length declared", "/long"}};
    for (const Case& c : cases) {
        // Five seconds are ample on loopback, so the size limit of 65,536 bytes is what should end
        // the request. CutOff tells this from a time-out, and the empty body shows that no partial
        // text is handed out.
        auto request = http.Get(server.Url(c.path), Limits(5000, 64 * 1024));
        RunUntilDone(*request);
        EXPECT_TRUE(request->Failed()) << c.name;
        EXPECT_TRUE(request->CutOff()) << c.name;
        EXPECT_TRUE(request->Body().empty()) << c.name;
        EXPECT_LT(longestFrame, 0.5) << c.name;
    }
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
    for (const char* address :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "javascript:alert(1)"}) {
        // No frame runs here: the refusal has to be complete when Get returns, and the request
        // must never count as in flight.
        auto request = http.Get(address);
        EXPECT_TRUE(request->Failed()) << address;
        EXPECT_EQ(http.InFlight(), 0u) << address;
    }
}

TEST_F(HttpClientTest, AClosedPortFailsWithoutTimingOut) {
    // Starting and stopping a server yields a port that was just free and has no listener any
    // more. The address is taken while it still runs.
    testing_support::LoopbackServer closed;
    ASSERT_TRUE(closed.Start());
    const std::string address = closed.Url("/hello");
    closed.Stop();
    auto request = http.Get(address);
    RunUntilDone(*request);
    ASSERT_TRUE(request->Failed());
    EXPECT_FALSE(request->TimedOut());
    EXPECT_EQ(request->Error().find("127.0.0.1"), std::string::npos) << "errors never carry the address";
}

TEST_F(HttpClientTest, AnImageDownloadFillsTheTextureBottomRowFirst) {
    auto texture = engine::Texture::Create("ad", 300, 250);
    auto request = http.GetImage(server.Url("/image.png"), texture);
    RunUntilDone(*request);
    ASSERT_TRUE(request->Answered()) << request->Error();
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 3);
    // Texture rows count from the bottom. In this image of height 3, y = 2 is the file's first
    // row, which is red, and y = 0 is its last, which is blue. The file has no alpha, so it reads
    // as 1.
    EXPECT_EQ(texture->GetPixel(0, 2), engine::Color(1.0f, 0.0f, 0.0f, 1.0f))
        << "the file's top row is on top";
    EXPECT_EQ(texture->GetPixel(0, 0), engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(HttpClientTest, ImagesOverTheSizeLimitOrNotImagesAtAllLeaveTheTextureAsItWas) {
    engine::HttpLimits limits;
    limits.maxImagePixels = 256 * 256;
    // Three ways to fail: 90,000 pixels against a limit of 65,536, bytes that are no image, and an
    // error status. The last counts as an answer for Get but as a failure for an image.
    for (const char* path : {"/huge.png", "/notimage.png", "/missing"}) {
        // A new texture for each path, so what one case did cannot hide the result of the next.
        auto texture = engine::Texture::Create("ad", 300, 250);
        auto request = http.GetImage(server.Url(path), texture, limits);
        RunUntilDone(*request);
        EXPECT_TRUE(request->Failed()) << path;
        EXPECT_FALSE(texture->HasPixels()) << path;
        EXPECT_EQ(texture->Width(), 300) << path;
    }
}

TEST_F(HttpClientTest, RequestsStillInFlightWhenTheClientGoesFailAsCancelled) {
    std::shared_ptr<engine::HttpRequest> request;
    {
        // This client is not installed in the engine, so Poll is called by hand to get the request
        // going. The test's own pointer keeps the request readable after the client is destroyed
        // at the end of the block.
        engine::HttpClient shortLived;
        request = shortLived.Get(server.Url("/stall"));
        shortLived.Poll();
    }
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->Error(), "cancelled");
}

TEST_F(HttpClientTest, ACancelledRequestFailsAtOnceAndADoneOneStaysAsItIs) {
    auto stalled = http.Get(server.Url("/stall"));
    auto hello = http.Get(server.Url("/hello"));
    RunUntilDone(*hello);
    RunFrames(1);
    http.Cancel(*stalled);
    // Cancelling a finished request must change nothing: its answer is still there below.
    http.Cancel(*hello);
    EXPECT_TRUE(stalled->Failed());
    EXPECT_EQ(stalled->Error(), "cancelled");
    EXPECT_EQ(http.InFlight(), 0u);
    ASSERT_TRUE(hello->Answered());
    EXPECT_EQ(hello->Body(), "hello, bus");
}

TEST(HttpClientEscape, KeepsUnreservedCharactersAndEncodesTheRest) {
    EXPECT_EQ(engine::HttpClient::Escape("aZ09-._~"), "aZ09-._~");
    // Escaping works on bytes: "é" is C3 A9 in UTF-8 and gives two escapes. The slash is encoded
    // too, so this suits a single value and not a whole address.
    EXPECT_EQ(engine::HttpClient::Escape("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    // An empty value keeps its equals sign, so the field is still sent.
    EXPECT_EQ(engine::HttpClient::EncodeForm({{"k", "v"}, {"x y", ""}}), "k=v&x%20y=");
}

} // namespace
