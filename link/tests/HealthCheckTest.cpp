/*
 * Drives the connector's periodic link check on a virtual clock and records when it polls, pings
 * and reports a loss. The fixture replaces the socket with a probe whose answers are two fields,
 * readable and waiting, which each test sets before advancing time. Readable with bytes waiting
 * counts as a miss, readable with none as a closed peer, and not readable as healthy. The last
 * test uses the plain link fixture and a real connection instead.
 */
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "link/GameConnector.h"
#include "link/HandOffQueue.h"
#include "link/tests/LinkFixture.h"

using namespace LinkTest;

namespace {

// A connector whose socket answers the checks as the test says, on the virtual clock (frames of 0.5 s).
class HealthCheckTest : public LinkFixture {
protected:
    // The probe and ping sender are installed before the coroutine starts, so the first check
    // already uses them. The host name does not resolve, which leaves the probe as the only source
    // of socket answers.
    HealthCheckTest() {
        auto& object = Host::GameObject::Create("Link");
        connector = &object.AddComponent<GameConnector>();
        connector->Setup(std::make_shared<HandOffQueue>());
        connector->SetPingSender([this] { pings.push_back(Host::Time::time()); });
        connector->SetSocketProbe({[this](std::chrono::microseconds timeout) {
                                       EXPECT_EQ(timeout.count(), 1000);
                                       checks.push_back(Host::Time::time());
                                       // The answer is copied before the flag is cleared, so this
                                       // poll still reports readable and the next one reports
                                       // quiet.
                                       const bool now = readable;
                                       if (quietAfterFirstPoll)
                                           readable = false;
                                       return Host::TcpClient::PollResult{{}, now};
                                   },
                                   [this] {
                                       return Host::TcpClient::AvailableResult{{}, waiting};
                                   }});
        connector->StartCoroutine(connector->OpenConnection(
            "no..such..host", "", 1, [](GameConnector&, bool, std::error_code) {},
            [this](GameConnector&, std::error_code error) {
                losses.push_back(Host::Time::time());
                lossErrors.push_back(error);
            }));
        // The connector starts (and its checking with it) in the first frame.
        runtime.Step(0.0f);
        // Taken after the first frame, so relative times count from the moment checking begins.
        start = Host::Time::time();
    }

    // Half-second steps add up exactly in binary floating point, which lets the tests compare
    // times with plain equality.
    void RunFor(double seconds) { runtime.StepSeconds(seconds, 0.5f); }
    std::vector<double> Relative(const std::vector<double>& times) const {
        std::vector<double> out;
        for (double t : times) {
            out.push_back(t - start);
        }
        return out;
    }

    GameConnector* connector = nullptr;
    bool readable = false;
    // The socket goes quiet after the next poll (the reader took the frame that made it readable).
    bool quietAfterFirstPoll = false;
    // Byte count the probe reports as available; zero while readable stands for the end of the
    // stream.
    std::size_t waiting = 0;
    double start = 0;
    std::vector<double> checks;
    std::vector<double> pings;
    std::vector<double> losses;
    std::vector<std::error_code> lossErrors;
};

TEST_F(HealthCheckTest, HealthyLinkIsCheckedEveryTenSeconds) {
    RunFor(25.0);
    EXPECT_EQ(Relative(checks), (std::vector<double>{10.0, 20.0}));
    EXPECT_TRUE(losses.empty());
    EXPECT_EQ(connector->CountMissNetwork(), 0);
}

// After a miss the next check comes 2 s later instead of 10. The first is at 10 s and 29 more
// follow, so the thirtieth falls at 10 + 29 * 2 = 68 s, and checking stops there.
TEST_F(HealthCheckTest, StuckLinkIsLostAfterThirtyMissesAtSixtyEightSeconds) {
    readable = true;
    waiting = 12;
    RunFor(100.0);
    ASSERT_EQ(checks.size(), 30u);
    EXPECT_DOUBLE_EQ(Relative(checks).front(), 10.0);
    EXPECT_DOUBLE_EQ(Relative(checks)[1], 12.0);
    EXPECT_EQ(pings.size(), 30u);
    EXPECT_EQ(Relative(losses), (std::vector<double>{68.0}));
    // A loss declared from misses carries no system error, unlike the unresolved host below.
    EXPECT_FALSE(lossErrors[0]);
    EXPECT_EQ(connector->CountMissNetwork(), 30);
    EXPECT_TRUE(log.Contains("Khong nhan duoc data"));
}

TEST_F(HealthCheckTest, OneMissThenHealthyReturnsToTenSeconds) {
    readable = true;
    waiting = 3;
    RunFor(10.5);
    readable = false;
    RunFor(25.0);
    // The miss at 10 s brings the next check forward to 12 s; that one is healthy, so the interval
    // returns to 10 s.
    EXPECT_EQ(Relative(checks), (std::vector<double>{10.0, 12.0, 22.0, 32.0}));
    EXPECT_EQ(pings.size(), 1u);
    EXPECT_TRUE(losses.empty());
}

TEST_F(HealthCheckTest, PeerThatClosedIsReportedOnceAndCheckingEnds) {
    readable = true;
    waiting = 0;
    RunFor(60.0);
    // The end of the stream is confirmed by a second look in the same check.
    EXPECT_EQ(Relative(checks), (std::vector<double>{10.0, 10.0}));
    EXPECT_EQ(Relative(losses), (std::vector<double>{10.0}));
    EXPECT_FALSE(connector->IsConnected());
}

TEST_F(HealthCheckTest, AFrameTakenByTheReaderDuringACheckIsNoLoss) {
    readable = true;
    waiting = 0;
    quietAfterFirstPoll = true;
    RunFor(10.5);
    quietAfterFirstPoll = false;
    RunFor(15.0);
    EXPECT_TRUE(losses.empty());
    EXPECT_TRUE(pings.empty());
    EXPECT_EQ(connector->CountMissNetwork(), 0);
    // The two entries at 10 s are the first poll and the confirming one, which finds the socket
    // quiet and so counts neither a loss nor a miss.
    EXPECT_EQ(Relative(checks), (std::vector<double>{10.0, 10.0, 20.0}));
}

TEST_F(HealthCheckTest, HostThatDidNotResolveIsReportedAtEachDueCheck) {
    connector->SetSocketProbe({}); // the real socket: there is none
    RunFor(25.0);
    // Reporting this error does not end the checking, so a second report follows at 20 s.
    EXPECT_EQ(Relative(losses), (std::vector<double>{10.0, 20.0}));
    ASSERT_EQ(lossErrors.size(), 2u);
    EXPECT_TRUE(lossErrors[0]);
}

TEST_F(LinkFixture, PeerClosingARealLinkIsReportedAtTheNextDueCheck) {
    Connect();
    const std::string lost =
        "ShowCommonErrorMessage(You has been disconnected! Please check your connection and try again)";
    server.ClosePeer();
    PumpFor(runtime, 30);
    // Stops short of the check due at 10 s; the further 1.5 s carries the clock past it.
    runtime.StepSeconds(9.0, 0.5f);
    EXPECT_FALSE(hooks.Has(lost));
    runtime.StepSeconds(1.5, 0.5f);
    EXPECT_TRUE(hooks.Has(lost));
    EXPECT_FALSE(Server().IsConnected());
}

} // namespace
