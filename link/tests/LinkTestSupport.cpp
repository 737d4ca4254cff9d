/*
 * Puts both ends of one connection inside a test: blocking socket calls play the server, while the
 * client side moves only when the test steps the runtime. A test builds the server and the hooks,
 * connects with ConnectLink or ConnectClient, sends frames with DeliverFrame, and then checks the
 * recorded hook calls, the captured log or the frames collected by ReadFrames. What the link's I/O
 * thread produces waits as a pending hand-off until a step runs, so ConnectLink and DeliverFrame
 * wait for a hand-off first and step afterwards.
 */
#include "link/tests/LinkTestSupport.h"

#include "host/net/tests/LoopbackSocket.h"
#include "link/GameManagerServer.h"
#include "messages/Frame.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace LinkTest {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Reading each byte as unsigned keeps both digit indexes within 0 to 15; as a negative signed
    // char, 0xFF would index before the table.
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        // The cast keeps the low eight bits, so a test can list 0xFF or 0x00 as plain ints, and a
        // zero byte does not end the string.
        out += static_cast<char>(v);
    }
    return out;
}

ScriptedGameServer::ScriptedGameServer(int backlog) {
    const Host::Testing::LoopbackListener listener = Host::Testing::ListenOnLoopback(backlog);
    listener_ = listener.fd;
    port_ = listener.port;
}

ScriptedGameServer::~ScriptedGameServer() {
    ClosePeer();
    ::close(listener_);
}

// Overwrites peer_, so a test that accepts a second client calls ClosePeer first.
bool ScriptedGameServer::Accept() {
    pollfd entry{listener_, POLLIN, 0};
    // The poll bounds the wait at 5 s; accept alone would block the test forever if no client
    // came.
    if (::poll(&entry, 1, 5000) != 1) {
        return false;
    }
    peer_ = ::accept(listener_, nullptr, nullptr);
    // The receive timeout is what ends a later blocking read when the client stays silent.
    timeval timeout{5, 0};
    ::setsockopt(peer_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return peer_ >= 0;
}

void ScriptedGameServer::Write(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns a write to a closed client into an error return instead of a SIGPIPE that would
        // end the test process.
        const auto n = ::send(peer_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void ScriptedGameServer::WriteFrame(const Core::Proto::ProtoPackage& frame) {
    Write(Core::Proto::WriteDelimited(frame));
}

std::string ScriptedGameServer::Read(std::size_t n) {
    return Host::Testing::ReadExactly(peer_, n);
}

std::string ScriptedGameServer::ReadFrameBytes() {
    std::string prefix;
    std::uint64_t length = 0;
    // Reads the length one byte at a time, low seven bits first, until a byte without the high
    // bit; five groups are the limit. For AC 02 the length is 0x2C + (2 << 7) = 300.
    for (int shift = 0; shift < 35; shift += 7) {
        const std::string byte = Read(1);
        // The client closed or the read timed out. With no byte read at all the result is empty,
        // which ReadFrames takes as the end.
        if (byte.empty()) {
            return prefix;
        }
        prefix += byte;
        const auto b = static_cast<unsigned char>(byte[0]);
        // Widened before the shift because the fifth group reaches bit 34, past a 32-bit integer.
        length |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) {
            break;
        }
    }
    return prefix + Read(length);
}

bool ScriptedGameServer::NothingWithin(int milliseconds) {
    pollfd entry{peer_, POLLIN, 0};
    // poll returns 0 only on a timeout. A client that closed makes the socket readable, so a close
    // counts as something arriving.
    return ::poll(&entry, 1, milliseconds) == 0;
}

void ScriptedGameServer::ClosePeer() {
    if (peer_ >= 0) {
        ::close(peer_);
        // Makes a repeated call do nothing, which the destructor relies on after a test has closed
        // the peer itself.
        peer_ = -1;
    }
}

// Binds to port 0 so that the kernel picks a free port, reads the choice back with getsockname and
// closes the socket without ever listening, so a connect to that port is refused.
int ScriptedGameServer::ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        ADD_FAILURE() << "ClosedPort: no socket";
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool named = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!named) {
        // Port 0 is never listened on either, but a test relying on it should know the port was not picked.
        ADD_FAILURE() << "ClosedPort: no loopback port was picked";
        return 0;
    }
    return ntohs(address.sin_port);
}

// Installs this object as the link's hooks for its lifetime. The destructor sets them to null, so
// two overlapping instances would leave the survivor uninstalled.
RecordingHooks::RecordingHooks() {
    SetLinkHooks(this);
}
RecordingHooks::~RecordingHooks() {
    SetLinkHooks(nullptr);
}

void RecordingHooks::ShowErrorMessage(std::int32_t code, Action onOk) {
    calls.push_back("ShowErrorMessage(" + std::to_string(code) + ")");
    lastOk = std::move(onOk);
}

void RecordingHooks::ShowCommonErrorMessage(const std::string& content, Action onOk) {
    calls.push_back("ShowCommonErrorMessage(" + content + ")");
    lastOk = std::move(onOk);
}

void RecordingHooks::SignOut() {
    calls.push_back("SignOut");
    if (signOutClosesLink && GameManagerServer::ExistingInstance() != nullptr) {
        GameManagerServer::ExistingInstance()->CloseSocket();
    }
}

void RecordingHooks::PressOk() {
    // The action is taken out before it runs, so a message box it opens can store a new lastOk
    // that stays for the next press. The explicit null matters because a moved-from action need
    // not be empty.
    Action ok = std::move(lastOk);
    lastOk = nullptr;
    if (ok) {
        ok();
    }
}

std::vector<std::string> RecordingHooks::Take() {
    auto out = std::move(calls);
    // A moved-from vector has no guaranteed content, so it is cleared before recording goes on.
    calls.clear();
    return out;
}

bool RecordingHooks::Has(const std::string& call) const {
    for (const auto& c : calls) {
        if (c == call) {
            return true;
        }
    }
    return false;
}

LogCapture::LogCapture()
    : id_(Host::Debug::AddSink([state = state_](Host::LogLevel level, std::string_view line) {
          std::lock_guard lock(state->mutex);
          state->lines.emplace_back(level, std::string(line));
      })) {}

LogCapture::~LogCapture() {
    Host::Debug::RemoveSink(id_);
}

std::vector<std::pair<Host::LogLevel, std::string>> LogCapture::Lines() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy made under the lock, so both Contains overloads search without holding it
    // while other threads log.
    return state_->lines;
}

bool LogCapture::Contains(const std::string& text) const {
    for (const auto& [level, line] : Lines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(Host::LogLevel wanted, const std::string& text) const {
    for (const auto& [level, line] : Lines()) {
        if (level == wanted && line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool PumpUntil(Host::Runtime& runtime, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first step, so one that already holds runs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        runtime.Step(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PumpFor(Host::Runtime& runtime, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        runtime.Step(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Core::Proto::ProtoPackage Frame(int command, int action) {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(command);
    frame.SetAction(action);
    return frame;
}

Core::Proto::ProtoPackage ErrorFrame(int command, int action, std::int32_t code) {
    auto frame = Frame(command, action);
    frame.SetErrorCode(code);
    return frame;
}

void ConnectLink(ScriptedGameServer& server, Host::Runtime& runtime) {
    GameManagerServer& link = *GameManagerServer::Instance();
    link.DoConnect("127.0.0.1", "127.0.0.1", server.Port());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits without stepping, so the connect outcome is still queued when the single step below
    // runs.
    while (!(link.IsConnected() && link.PendingHandOffs() >= 1) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(link.IsConnected());
    runtime.Step(0.0f);
    ASSERT_TRUE(server.Accept());
}

std::vector<Core::Proto::ProtoPackage> ReadFrames(ScriptedGameServer& server, int quietMs) {
    std::vector<Core::Proto::ProtoPackage> frames;
    Core::Proto::FrameReader reader;
    while (!server.NothingWithin(quietMs)) {
        const std::string bytes = server.ReadFrameBytes();
        // A closed client also ends NothingWithin early, so without this break the loop would spin
        // forever on empty reads.
        if (bytes.empty()) {
            break;
        }
        reader.Append(bytes.data(), bytes.size());
        Core::Proto::ProtoPackage frame;
        while (reader.Next(frame) == Core::Proto::FrameReader::Result::Frame) {
            frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<std::pair<int, int>> PairsOf(const std::vector<Core::Proto::ProtoPackage>& frames) {
    std::vector<std::pair<int, int>> out;
    for (const auto& f : frames) {
        out.emplace_back(f.Command(), f.Action());
    }
    return out;
}

bool ConnectClient(ScriptedGameServer& server, Host::Runtime& runtime) {
    GameManagerServer* link = GameManagerServer::Instance();
    link->DoConnect("127.0.0.1", "127.0.0.1", server.Port());
    // Unlike ConnectLink this steps frames while it waits, and it reports failure through its
    // result instead of a test assertion.
    return PumpUntil(runtime, [link] { return link->IsConnected(); }) && server.Accept();
}

std::vector<Core::Proto::ProtoPackage> FramesOf(const std::vector<Core::Proto::ProtoPackage>& frames, int command,
                                                int action) {
    std::vector<Core::Proto::ProtoPackage> out;
    for (const auto& f : frames) {
        if (f.Command() == command && f.Action() == action) {
            out.push_back(f);
        }
    }
    return out;
}

void DeliverFrame(ScriptedGameServer& server, Host::Runtime& runtime, const Core::Proto::ProtoPackage& frame) {
    server.WriteFrame(frame);
    GameManagerServer& link = *GameManagerServer::Instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Expects no hand-off to be pending at the call: an older one would end the wait before this
    // frame arrived. After 5 s the step runs anyway, and the caller's own checks show that the
    // frame is missing.
    while (link.PendingHandOffs() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runtime.Step(0.0f);
}

} // namespace LinkTest
