#pragma once

#include "host/core/Runtime.h"
#include "link/GameManagerServer.h"
#include "link/tests/LinkTestSupport.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace LinkTest {

// A fresh host world with the framework's hooks recorded and, on demand, a link to a scripted server.
class LinkFixture : public ::testing::Test {
protected:
    LinkFixture() { Host::Debug::SetStderrEnabled(false); }
    ~LinkFixture() override { Host::Debug::SetStderrEnabled(true); }

    GameManagerServer& Server() { return *GameManagerServer::Instance(); }
    GameConnector& Connector() { return *Server().Connector(); }

    // Connects the link to the scripted server and accepts it there; the 1 s wait before the session
    // starts does not pass (frames of zero length).
    void Connect() {
        Server().DoConnect("127.0.0.1", "127.0.0.1", server.Port());
        // Without running a frame: connected, and the outcome queued for the main thread; then the frame
        // that hands the outcome over.
        ASSERT_TRUE(
            WaitWithoutFrames([this] { return Server().IsConnected() && Server().PendingHandOffs() >= 1; }));
        runtime.Step(0.0f);
        ASSERT_TRUE(server.Accept());
    }

    // Sends a frame from the server, waits until the link has handed it to the main thread, and runs the
    // frame that dispatches it.
    void Deliver(const Core::Proto::ProtoPackage& frame) {
        server.WriteFrame(frame);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Server().PendingHandOffs() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        runtime.Step(0.0f);
    }

    static bool WaitWithoutFrames(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Host::Runtime runtime;
    RecordingHooks hooks;
    LogCapture log;
    ScriptedGameServer server;
};

} // namespace LinkTest
