#pragma once

#include "host/net/tests/LoopbackHttpServer.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace LinkTest {

// The account service played by a test: cpp-httplib on a loopback ephemeral port. Every POST to one of the
// account service's paths is recorded and answered with the scripted status and body.
class ScriptedAccountService {
public:
    ScriptedAccountService();
    int Port() const { return server_.Port(); }

    void Reply(int status, std::string body);
    // The requests so far, in order: (path, body).
    std::vector<std::pair<std::string, std::string>> Requests() const;
    std::vector<std::string> Paths() const;
    std::vector<std::string> Bodies() const;
    // Their Content-Type headers.
    std::vector<std::string> Types() const;

private:
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string reply_ = "{}";
    std::vector<std::string> paths_, bodies_, types_;
    HostTest::LoopbackHttpServer server_;
};

} // namespace LinkTest
