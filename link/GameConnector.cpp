/*
 * Carries one game connection from connect to close: socket completions on the I/O thread cut the
 * bytes into packages and queue calls, and the main thread collects those packages in a deque that
 * Update drains into the handler registry. Completions hold a shared state object instead of the
 * component, so a late one meets a raised closed flag or a cleared owner and stops. Setup has to
 * come before OpenConnection, because results without a hand-off target are dropped. The closed
 * flag is not lowered again, so a new link needs a new connector. A self-restarting routine polls
 * the socket and reports a lost link.
 */
#include "link/GameConnector.h"

#include "host/net/IoThread.h"
#include "link/LinkLog.h"
#include "link/MessageCommand.h"
#include "link/MessageHelper.h"
#include "messages/Frame.h"

#include <utility>
#include <vector>

using Core::Proto::FrameReader;
using Core::Proto::ProtoPackage;

namespace {
// One read takes at most this much; frames longer than a read are assembled by the frame reader.
constexpr std::size_t kReadChunk = 64 * 1024;
} // namespace

// The part of the connector that the I/O thread's completions hold. `owner` and the handed-over calls
// belong to the main thread; `reader` and `buffer` belong to the one outstanding read.
struct GameConnector::Shared : std::enable_shared_from_this<GameConnector::Shared> {
    std::shared_ptr<Host::TcpClient> client;
    // Weak: the hand-off's queued calls hold this object, so holding the queue would make a cycle.
    std::weak_ptr<MultiThreadController> controller;
    // Raised by OnConnect on the I/O thread and read by the main thread before it sends or
    // dispatches, hence atomic.
    std::atomic<bool> isConnected{false};
    std::atomic<bool> closed{false};
    GameConnector* owner = nullptr; // main thread only
    FrameReader reader{GameConnector::BUFFER_SIZE};
    std::vector<char> buffer = std::vector<char>(kReadChunk);

    // Queues `call` for the main thread; it runs only while the connector is open and alive.
    void HandOver(std::function<void(GameConnector&, const std::any&)> call, std::any data = {}) {
        // The locked pointer is kept until the call is registered, so the queue cannot disappear
        // between this check and its use.
        auto target = controller.lock();
        if (closed.load(std::memory_order_acquire) || !target) {
            return;
        }
        auto self = shared_from_this();
        target->RegisterFunction(
            [self, call = std::move(call)](const std::any& value) {
                // Checked again when the call runs: the connector may have been closed or
                // destroyed while the call sat in the queue.
                if (self->owner != nullptr && !self->closed.load(std::memory_order_acquire)) {
                    call(*self->owner, value);
                }
            },
            std::move(data), 0);
    }

    void ArmRead() {
        if (closed.load(std::memory_order_acquire)) {
            return;
        }
        // One read is outstanding at a time because all reads share `buffer`. The captured pointer
        // keeps the buffer alive until the completion has run.
        client->AsyncRead(
            buffer.data(), buffer.size(),
            [self = shared_from_this()](std::error_code error, std::size_t n) { self->OnRead(error, n); });
    }

    void OnConnect(std::error_code error) {
        if (closed.load(std::memory_order_acquire)) {
            return;
        }
        LinkLog::Log("Connect callback");
        if (!error) {
            // Set before the result is queued, so a connect handler that sends straight away is
            // not turned away by the check in Send.
            isConnected.store(true, std::memory_order_release);
            ArmRead();
            HandOver([](GameConnector& c, const std::any&) { c.ConnectCallbackSafe({}); });
            return;
        }
        LinkLog::Exception("Connect failed: " + error.message());
        HandOver([](GameConnector& c, const std::any& e) { c.ReportLoss(std::any_cast<std::error_code>(e)); },
                 error);
        // If the loss handler queued above closes the connector, this second call is dropped when
        // its turn comes.
        HandOver([](GameConnector& c,
                    const std::any& e) { c.ConnectCallbackSafe(std::any_cast<std::error_code>(e)); },
                 error);
    }

    // Reading continues only through the ArmRead at the end; an early return leaves no read
    // outstanding, and nothing else starts one after the connect.
    void OnRead(std::error_code error, std::size_t n) {
        if (closed.load(std::memory_order_acquire)) {
            LinkLog::Error("RESULT NULL OR STREAM NULL");
            return;
        }
        if (error == asio::error::eof || (!error && n == 0)) {
            // The peer closed the stream; the health check reports the loss.
            return;
        }
        if (error) {
            LinkLog::Exception("Read failed: " + error.message());
            return;
        }
        // A frame of 150,000 bytes needs at least three reads of up to 65,536. The reader keeps
        // the partial frame, and the loop below takes out whatever is complete before the next
        // read reuses the buffer.
        reader.Append(buffer.data(), n);
        for (;;) {
            ProtoPackage package;
            const auto result = reader.Next(package);
            if (result == FrameReader::Result::NeedMore) {
                break;
            }
            if (result == FrameReader::Result::BadFrame) {
                LinkLog::Exception("A frame that does not parse was skipped");
                continue;
            }
            // Without a valid length the start of the next frame is unknown, so unlike a frame
            // that merely does not parse, this ends the reading.
            if (result == FrameReader::Result::ProtocolError) {
                LinkLog::Exception("Bad frame length on the game connection; reading stops");
                HandOver([](GameConnector& c, const std::any&) { c.ReportProtocolError(); });
                return;
            }
            // Both numbers are taken before the package is moved into the queue; the log line
            // below still needs them.
            const int command = package.Command();
            const int action = package.Action();
            HandOver(
                [](GameConnector& c, const std::any& p) { c.AddMessage(std::any_cast<ProtoPackage>(p)); },
                std::move(package));
            LinkLog::Log("Message receive command = " + std::to_string(command) +
                         " - Bean type = " + std::to_string(action));
        }
        ArmRead();
    }
};

GameConnector::GameConnector() : shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

GameConnector::~GameConnector() {
    // With the owner cleared, calls already queued do nothing, even though they keep the shared
    // state alive beyond this object.
    shared_->owner = nullptr;
    shared_->closed.store(true, std::memory_order_release);
    if (shared_->client) {
        shared_->client->Close();
    }
}

void GameConnector::Setup(std::shared_ptr<MultiThreadController> controller) {
    shared_->controller = std::move(controller);
}

Host::Routine GameConnector::OpenConnection(std::string host, std::string host_ipv6, int port,
                                            OnConnectedCallback connected,
                                            OnDisconnectedCallback disconnected) {
    LinkLog::Log("On Connection...." + host + " - host ipv6 = " + host_ipv6 +
                 " port =  " + std::to_string(port));
    shared_->isConnected.store(false, std::memory_order_release);
    connectedCallback = std::move(connected);
    disconnectedCallback = std::move(disconnected);

    std::error_code error;
    // Tested before the cast to 16 bits, where 65536 would turn into 0.
    if (port < 1 || port > 65535) {
        error = std::make_error_code(std::errc::invalid_argument);
    } else {
        auto client = Host::TcpClient::Create(*Host::IoThread::Shared());
        error = client->Open(host, static_cast<std::uint16_t>(port));
        if (!error) {
            // Stored before the connect starts, because a successful OnConnect arms the first read
            // through this pointer.
            shared_->client = std::move(client);
            shared_->client->AsyncConnect(
                [shared = shared_](std::error_code result) { shared->OnConnect(result); });
            LinkLog::Log("Open - Begin connect - host = " + host);
        }
    }
    if (error) {
        LinkLog::Exception("Connect failed: " + error.message());
        // No completion will follow a failure at this stage, so the result is given directly
        // instead of through the hand-off.
        if (connectedCallback) {
            connectedCallback(*this, false, error);
        }
    }
    co_await Host::NextFrame();
}

bool GameConnector::IsConnected() const {
    return shared_->isConnected.load(std::memory_order_acquire);
}

void GameConnector::Send(const ProtoPackage& package) {
    if (!shared_->client || !IsConnected()) {
        return;
    }
    // A weak pointer, so that a pending write does not keep the shared state alive just to log its
    // error.
    std::weak_ptr<Shared> weak = shared_;
    shared_->client->Send(Core::Proto::WriteDelimited(package), [weak](std::error_code error) {
        auto shared = weak.lock();
        if (error && shared && !shared->closed.load(std::memory_order_acquire)) {
            LinkLog::Exception("Write failed: " + error.message());
        }
    });
}

void GameConnector::CloseConnection() {
    // Raised before the socket is closed, so completions caused by the close itself return early
    // and report nothing.
    shared_->closed.store(true, std::memory_order_release);
    if (shared_->client) {
        shared_->client->Close();
        shared_->client.reset();
    }
    shared_->isConnected.store(false, std::memory_order_release);
}

// Called ahead of CloseConnection by an owner that wants no more reports; a result that still
// arrives finds an empty handler and is ignored.
void GameConnector::Cleanup() {
    connectedCallback = nullptr;
    disconnectedCallback = nullptr;
}

void GameConnector::ConnectCallbackSafe(std::error_code error) {
    if (connectedCallback) {
        connectedCallback(*this, !error, error);
    }
}

void GameConnector::ReportLoss(std::error_code error) {
    if (disconnectedCallback) {
        disconnectedCallback(*this, error);
    }
}

void GameConnector::ReportProtocolError() {
    // Reported once, at once; nothing that the checks could add would change it.
    checkingEnded_ = true;
    ReportLoss(std::make_error_code(std::errc::protocol_error));
}

// Reached through the hand-off on the main thread, the same thread as Update, so the deque needs
// no lock.
void GameConnector::AddMessage(ProtoPackage package) {
    messages.push_back(std::move(package));
}

void GameConnector::Start() {
    StartCoroutine(CheckConnectionNow());
}

// With 20 packages waiting and the link up, three updates dispatch 8, 8 and 4. While the link is
// down, waiting packages stay in the deque.
void GameConnector::Update() {
    if (!IsConnected()) {
        return;
    }
    for (int i = 0; i < MAX_MESSAGE_PROCESS_IN_INTERVAL && !messages.empty(); ++i) {
        // Moved out and popped before the dispatch, so the package does not depend on the deque
        // while its handler runs.
        ProtoPackage package = std::move(messages.front());
        messages.pop_front();
        ProcessMessage(package);
        if (!IsAlive() || !IsConnected()) {
            // A handler closed the link: nothing more is dispatched from this connector.
            return;
        }
    }
}

void GameConnector::OnDestroy() {
    shared_->owner = nullptr;
    CloseConnection();
}

// Each cycle is a fresh routine that waits 2 s and starts its successor. With no misses the time
// adds up 2, 4, 6, 8, 10 and the fifth cycle checks; once a miss is counted, every cycle checks.
Host::Routine GameConnector::CheckConnectionNow() {
    co_await Host::WaitForSeconds(TIME_CHECK_WHEN_LOST_CONNECT);
    if (checkingEnded_) {
        co_return;
    }
    timeCheckConnection += TIME_CHECK_WHEN_LOST_CONNECT;
    if (countMissNetwork > 0) {
        CheckConnection();
        // If every check from the first at 10 s is a miss, the 30th comes 29 cycles later, at
        // about 68 s, and is reported as a loss without an error code.
        if (!checkingEnded_ && countMissNetwork >= MAX_MISS_NETWORK) {
            checkingEnded_ = true;
            ReportLoss({});
        }
    } else if (timeCheckConnection >= TIME_CHECK_CONNECTION) {
        timeCheckConnection = 0;
        CheckConnection();
    }
    // A loss handler or the ping sender may have destroyed this component during the check, so it
    // is asked whether it is alive before another cycle starts.
    if (!checkingEnded_ && IsAlive()) {
        StartCoroutine(CheckConnectionNow());
    }
}

// Returns true only for a quiet socket. An error or the end of the stream is reported as a loss
// here; unread bytes count as a miss, and the calling routine decides when there are too many.
bool GameConnector::CheckConnection() {
    struct Probe {
        Host::TcpClient::PollResult polled;
        Host::TcpClient::AvailableResult waiting;
    };
    auto probe = [this] {
        Probe out;
        if (probe_.poll) {
            out.polled = probe_.poll(std::chrono::microseconds(1000));
            if (!out.polled.error && out.polled.readable) {
                out.waiting = probe_.available();
            }
        } else if (!shared_->client) {
            out.polled.error = std::make_error_code(std::errc::not_connected);
        } else {
            out.polled = shared_->client->Poll(std::chrono::microseconds(1000));
            if (!out.polled.error && out.polled.readable) {
                out.waiting = shared_->client->Available();
            }
        }
        return out;
    };
    Probe checked = probe();
    // Readable with nothing to read is the end of the stream, unless the reader took a frame between the
    // poll and the count: the end of a stream stays readable, a socket whose frame was taken goes quiet.
    if (!checked.polled.error && checked.polled.readable && !checked.waiting.error && checked.waiting.bytes == 0) {
        // Say the poll sees a 120-byte frame and the I/O thread takes it before the count, which
        // gives 0. The second round then finds a quiet socket instead of a false end of stream.
        checked = probe();
    }
    const std::error_code error = checked.polled.error ? checked.polled.error : checked.waiting.error;
    if (error) {
        shared_->isConnected.store(false, std::memory_order_release);
        ReportLoss(error);
        return false;
    }
    // Nothing unread means the reader keeps up. Clearing both counters makes misses count in
    // succession: after five misses, one quiet check brings back the 10 s rhythm.
    if (!checked.polled.readable) {
        timeCheckConnection = 0;
        countMissNetwork = 0;
        return true;
    }
    // Still readable with zero bytes after the second round: the peer has ended the stream.
    // Checking stops, so this end is reported once.
    if (checked.waiting.bytes == 0) {
        shared_->isConnected.store(false, std::memory_order_release);
        checkingEnded_ = true;
        ReportLoss({});
        return false;
    }
    // Bytes are waiting although a read should have drained them, so the link may be stuck. The
    // ping follows, and the loss is left to the miss limit.
    ++countMissNetwork;
    SendPing();
    LinkLog::Log("Khong nhan duoc data");
    return false;
}

void GameConnector::SendPing() {
    if (pingSender_) {
        pingSender_();
        return;
    }
    MessageHelper::SendMessage(*this, MessageCommand::USER_COMMAND,
                               MessageRequest::UserRequest::PING_CLIENT_CHECK_ACTION);
}

bool GameConnector::RegisterCallback(int command, int code, const OnMessageResponse& handler) {
    return responseListenners.RegisterCallback(command, code, handler);
}

bool GameConnector::UnRegisterCallback(int command, int code, const OnMessageResponse& handler) {
    return responseListenners.UnRegisterCallback(command, code, handler);
}

bool GameConnector::ClearRegisterCallback(int command, int code) {
    return responseListenners.ClearRegisterCallback(command, code);
}

void GameConnector::ProcessMessage(const ProtoPackage& package) {
    responseListenners.ProcessMessage(package);
}
