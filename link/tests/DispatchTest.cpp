/*
 * Checks how CallbackRegistry walks its handlers and how typed handlers parse payloads, by passing
 * hand-built packages straight to ProcessMessage, with no socket involved. Most tests bind
 * handlers to two Listener components, dispatch a few frames, then compare the recorded calls and
 * the captured log. What a Listener answers decides whether the walk goes on to the next handler.
 * GoogleTest builds the fixture anew for each test, so registrations and log lines do not carry
 * over.
 */
#include "host/core/GameObject.h"
#include "link/CallbackRegistry.h"
#include "link/TypedHandler.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/base.h"
#include "messages/userMessage.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace LinkTest;

namespace {

// A handler object as the game's components are: the registry holds it through a weak handle.
class Listener : public Host::Component {
public:
    bool Handle(int command, int code, int errorCode, const std::optional<std::string>& data) {
        calls.push_back({command, code, errorCode, data});
        // False by default, so the walk goes on; a test sets result to true to make this listener
        // end it.
        return result;
    }
    // A second method on the same object, so that tests can tell handlers apart by method and not
    // just by owner.
    bool Other(int, int, int, const std::optional<std::string>&) {
        ++others;
        return false;
    }
    struct Call {
        int command, code, errorCode;
        std::optional<std::string> data;
    };
    std::vector<Call> calls;
    int others = 0;
    bool result = false;
};

class DispatchTest : public ::testing::Test {
protected:
    DispatchTest() {
        Host::Debug::SetStderrEnabled(false);
        // Both listeners sit on one object, so a test can destroy one component and leave the
        // other in place.
        auto& object = Host::GameObject::Create("Listeners");
        a = &object.AddComponent<Listener>();
        b = &object.AddComponent<Listener>();
    }
    ~DispatchTest() override { Host::Debug::SetStderrEnabled(true); }
    // Builds a new handler on each call. Handlers for the same listener and method compare equal,
    // which is what lets UnRegisterCallback find one registered earlier.
    OnMessageResponse HandlerOf(Listener* l) { return OnMessageResponse(*l, &Listener::Handle); }

    // Declared first, so it is built before the log capture and the registry and destroyed after
    // them.
    Host::Runtime runtime;
    LogCapture log;
    CallbackRegistry registry;
    Listener* a = nullptr;
    Listener* b = nullptr;
};

// Sends five forms of the same pair: bare, error 0, error 2001, data "xyz" and empty data. The
// handler sees the first two alike, while empty data stays distinct from absent data.
TEST_F(DispatchTest, OneOfDecidesErrorCodeAndData) {
    registry.RegisterCallback(1, 21, HandlerOf(a));
    auto withData = Frame(1, 21);
    withData.SetData("xyz");
    auto emptyData = Frame(1, 21);
    emptyData.SetData("");
    registry.ProcessMessage(Frame(1, 21));
    registry.ProcessMessage(ErrorFrame(1, 21, 0));
    registry.ProcessMessage(ErrorFrame(1, 21, 2001));
    registry.ProcessMessage(withData);
    registry.ProcessMessage(emptyData);
    // An ASSERT, because the lines below index the calls and must not run on a shorter list.
    ASSERT_EQ(a->calls.size(), 5u);
    EXPECT_EQ(a->calls[0].errorCode, 0);
    EXPECT_FALSE(a->calls[0].data);
    EXPECT_EQ(a->calls[1].errorCode, 0);
    EXPECT_FALSE(a->calls[1].data);
    EXPECT_EQ(a->calls[2].errorCode, 2001);
    EXPECT_FALSE(a->calls[2].data);
    EXPECT_EQ(a->calls[3].data, std::optional<std::string>("xyz"));
    EXPECT_EQ(a->calls[4].data, std::optional<std::string>(""));
    EXPECT_EQ(a->calls[4].command, 1);
    EXPECT_EQ(a->calls[4].code, 21);
}

// Handlers run in the order of registration: Other answers false, b answers true, and a's Handle
// is never reached.
TEST_F(DispatchTest, WalkStopsAtTheFirstHandlerThatAnswersTrue) {
    registry.RegisterCallback(1, 2, OnMessageResponse(*a, &Listener::Other));
    b->result = true;
    registry.RegisterCallback(1, 2, HandlerOf(b));
    registry.RegisterCallback(1, 2, HandlerOf(a));
    registry.ProcessMessage(Frame(1, 2));
    EXPECT_EQ(a->others, 1);
    EXPECT_EQ(b->calls.size(), 1u);
    EXPECT_TRUE(a->calls.empty());
}

// Two equal entries give two calls for the first packet. One removal leaves one entry, so the
// second packet brings the total to three, and only the second removal empties the pair.
TEST_F(DispatchTest, DuplicatesRunTwiceAndOneUnregisterRemovesOne) {
    registry.RegisterCallback(1, 21, HandlerOf(a));
    registry.RegisterCallback(1, 21, HandlerOf(a));
    registry.ProcessMessage(Frame(1, 21));
    EXPECT_EQ(a->calls.size(), 2u);
    EXPECT_TRUE(registry.UnRegisterCallback(1, 21, HandlerOf(a)));
    registry.ProcessMessage(Frame(1, 21));
    EXPECT_EQ(a->calls.size(), 3u);
    EXPECT_TRUE(registry.UnRegisterCallback(1, 21, HandlerOf(a)));
    // From here on nothing is left to remove: the emptied pair, an unknown command, an unknown
    // action and another method all answer false.
    EXPECT_FALSE(registry.UnRegisterCallback(1, 21, HandlerOf(a)));
    EXPECT_FALSE(registry.UnRegisterCallback(9, 21, HandlerOf(a)));
    EXPECT_FALSE(registry.UnRegisterCallback(1, 99, HandlerOf(a)));
    EXPECT_FALSE(registry.UnRegisterCallback(1, 21, OnMessageResponse(*a, &Listener::Other)));
}

TEST_F(DispatchTest, ClearEmptiesAndAnswersFalse) {
    registry.RegisterCallback(1, 21, HandlerOf(a));
    // The answer is false for a filled pair as for one never registered, so it does not tell
    // whether anything was removed.
    EXPECT_FALSE(registry.ClearRegisterCallback(1, 21));
    EXPECT_FALSE(registry.ClearRegisterCallback(5, 5));
    registry.ProcessMessage(Frame(1, 21));
    EXPECT_TRUE(a->calls.empty());
    EXPECT_EQ(registry.Count(1, 21), 0u);
}

TEST_F(DispatchTest, PairWithoutHandlersIsDroppedSilently) {
    registry.ProcessMessage(Frame(4, 4));
    // A packet nobody listens for is no error and must leave no line in the log.
    EXPECT_TRUE(log.Lines().empty());
}

// The registry catches the exception, logs its text and gives up on that packet, so the handler
// behind the thrower is not called.
TEST_F(DispatchTest, HandlerThatThrowsEndsTheWalkWithAnError) {
    registry.RegisterCallback(1, 21,
                              OnMessageResponse([](int, int, int, const std::optional<std::string>&) -> bool {
                                  throw std::runtime_error("bad payload");
                              }));
    registry.RegisterCallback(1, 21, HandlerOf(a));
    registry.ProcessMessage(Frame(1, 21));
    EXPECT_TRUE(a->calls.empty());
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "bad payload"));
    // The next packet, of the same pair and of another, is dispatched as usual.
    registry.RegisterCallback(1, 22, HandlerOf(b));
    registry.ProcessMessage(Frame(1, 22));
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(b->calls[0].code, 22);
    registry.ProcessMessage(Frame(1, 21));
    // The throwing handler is still registered. The two (1, 21) packets log one line each and the
    // (1, 22) packet none, which makes two.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(a->calls.empty());
}

TEST_F(DispatchTest, HandlerChangingItsOwnListEndsTheWalkSafely) {
    // Removing itself and answering false: the rest is skipped with an error, nothing is touched twice.
    OnMessageResponse self;
    // The variable exists before the lambda, so the lambda can refer to the handler that wraps it
    // when it removes itself.
    self = OnMessageResponse([&](int, int, int, const std::optional<std::string>&) {
        registry.UnRegisterCallback(1, 21, self);
        for (int i = 0; i < 100; ++i) { // enough to move the list's storage
            registry.RegisterCallback(1, 21, HandlerOf(b));
        }
        return false;
    });
    registry.RegisterCallback(1, 21, self);
    registry.RegisterCallback(1, 21, HandlerOf(a));
    registry.ProcessMessage(Frame(1, 21));
    // Neither the handler that stood next in the list nor those added during the walk may run for
    // this packet.
    EXPECT_TRUE(a->calls.empty());
    EXPECT_TRUE(b->calls.empty());
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "changed while a packet was dispatched"));

    // Changing the list and answering true ends the walk normally.
    registry.ClearRegisterCallback(2, 2);
    registry.RegisterCallback(2, 2, OnMessageResponse([&](int, int, int, const std::optional<std::string>&) {
                                  registry.RegisterCallback(2, 2, HandlerOf(a));
                                  return true;
                              }));
    // The first half has already logged an error, so the check is that the count does not grow.
    const auto before = log.Lines().size();
    registry.ProcessMessage(Frame(2, 2));
    EXPECT_EQ(log.Lines().size(), before);
    EXPECT_TRUE(a->calls.empty());
}

TEST_F(DispatchTest, HandlerWhoseObjectIsGoneIsSkipped) {
    registry.RegisterCallback(1, 21, HandlerOf(a));
    registry.RegisterCallback(1, 21, HandlerOf(b));
    // The registry is not told. The entry stays in its list, and the walk has to pass over it and
    // still reach b. Only b is examined afterwards, as a may no longer be read.
    Host::Destroy(*a);
    registry.ProcessMessage(Frame(1, 21));
    EXPECT_EQ(b->calls.size(), 1u);
}

} // namespace

namespace {

// A typed handler owner: records each parsed message and each failure.
class GoldListener : public Host::Component {
public:
    // Returns void, which Typed counts as handled. Gold and code are appended together, so the
    // same index in both lists belongs to one packet.
    void OnGold(const Core::Proto::UpdateGoldAndSilverResponseBean& reply, int errorCode) {
        golds.push_back(reply.Gold());
        codes.push_back(errorCode);
    }
    void OnGoldFailed(const Link::HandlerFailure& failure) { failures.push_back(failure.reason); }
    void OnPing(int errorCode) { pings.push_back(errorCode); }
    std::vector<std::int64_t> golds;
    std::vector<int> codes;
    std::vector<std::string> failures;
    std::vector<int> pings;
};

} // namespace

TEST_F(DispatchTest, TypedHandlerParsesReportsFailuresAndUnregistersWithAFreshHandler) {
    auto& owner = Host::GameObject::Create("Gold").AddComponent<GoldListener>();
    registry.RegisterCallback(1, 25, Link::Typed(owner, &GoldListener::OnGold, &GoldListener::OnGoldFailed));

    Core::Proto::UpdateGoldAndSilverResponseBean bean;
    bean.SetGold(1234);
    auto good = Frame(1, 25);
    good.SetData(bean.ToByteString());
    auto malformed = Frame(1, 25);
    malformed.SetData(std::string("\x08", 1)); // a varint field cut off
    registry.ProcessMessage(good);
    registry.ProcessMessage(ErrorFrame(1, 25, 7)); // an error reply without a body reaches the handler
    registry.ProcessMessage(Frame(1, 25));         // neither payload nor code
    registry.ProcessMessage(malformed);

    // The good packet gives 1234 with code 0. The error reply gives an empty message, whose gold
    // reads 0, with code 7. The other two packets appear only among the failures.
    EXPECT_EQ(owner.golds, (std::vector<std::int64_t>{1234, 0}));
    EXPECT_EQ(owner.codes, (std::vector<int>{0, 7}));
    ASSERT_EQ(owner.failures.size(), 2u);
    EXPECT_EQ(owner.failures[0], "the packet carries no payload");
    // Only part of the text is compared, because the rest comes from the parser's exception.
    EXPECT_NE(owner.failures[1].find("does not parse"), std::string::npos);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error,
                             "(1, 25) core.proto.UpdateGoldAndSilverResponseBean: the packet carries no payload"));

    // The fresh handler names no failure method and still matches, since equality looks at the
    // owner and onMessage alone.
    EXPECT_TRUE(registry.UnRegisterCallback(1, 25, Link::Typed(owner, &GoldListener::OnGold)));
    EXPECT_EQ(registry.Count(1, 25), 0u);

    // This picks the Typed overload that takes just an error code, for which a missing payload is
    // not a failure.
    registry.RegisterCallback(1, 24, Link::Typed(owner, &GoldListener::OnPing));
    registry.ProcessMessage(Frame(1, 24));
    EXPECT_EQ(owner.pings, (std::vector<int>{0}));
    // Same owner but another method: no match, and the OnPing entry is still there for the next
    // line to remove.
    EXPECT_FALSE(registry.UnRegisterCallback(1, 24, Link::Typed(owner, &GoldListener::OnGold)));
    EXPECT_TRUE(registry.UnRegisterCallback(1, 24, Link::Typed(owner, &GoldListener::OnPing)));
}
