#pragma once

// Test helpers: a zorvex-server on ephemeral loopback ports with its own
// temporary data directory, an HTTP form poster for the account service and
// a blocking game-connection client that speaks the client's frame codec.

#include "messages/Frame.h"
#include "server/app/ServerApp.h"
#include "server/config/ServerConfig.h"
#include "server/rooms/TableService.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>
#include <string>
#include <vector>

namespace Zorvex::Server::Testing {

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Settings for tests: loopback, ports picked by the system, fast password hashing.
ServerConfig TestConfig(const std::filesystem::path& dataDir);

class TestServer {
public:
    // An empty dataDir in `config` is replaced by a temporary directory.
    explicit TestServer(ServerConfig config, std::unique_ptr<TableService> tables = nullptr);
    TestServer();
    ~TestServer();

    ServerApp& App() { return *app_; }
    const ServerConfig& Config() const { return app_->Config(); }
    uint16_t HttpPort() const { return app_->HttpPort(); }
    uint16_t GamePort() const { return app_->GamePort(); }

    // POSTs a form to the account service and parses the JSON reply.
    nlohmann::json Post(const std::string& path, const std::string& formBody) const;
    // Signs up (or in, when the name exists) and returns the session token.
    std::string SignUp(const std::string& name, const std::string& pass = "secret-pass") const;
    std::string GuestToken(const std::string& deviceId) const;

private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ServerApp> app_;
};

// Form encoding of one field value.
std::string FormEscape(const std::string& value);

class GameClient {
public:
    // Connects to the game port on loopback, from `fromAddress` (a loopback address) when given.
    explicit GameClient(uint16_t port, const char* fromAddress = nullptr);
    ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    void SendRaw(const std::string& bytes);
    void Send(int32_t command, int32_t action);
    void Send(int32_t command, int32_t action, const std::string& payload);
    template <typename M> void Send(int32_t command, int32_t action, const M& message) {
        Send(command, action, message.ToByteString());
    }

    // The next frame within `timeout`; server pings (1, 3) are answered and skipped unless `keepPings`.
    std::optional<Core::Proto::ProtoPackage>
    Receive(std::chrono::milliseconds timeout = std::chrono::seconds(5), bool keepPings = false);
    // The next frame on (command, action), skipping others.
    std::optional<Core::Proto::ProtoPackage>
    ReceiveOn(int32_t command, int32_t action, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the server closed the connection within `timeout` (frames before the close are skipped).
    bool WaitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Init and login with `token`; returns the login reply frame.
    Core::Proto::ProtoPackage InitAndLogin(const std::string& token);

    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    Core::Proto::FrameReader reader_;
    bool closed_ = false;
};

// The real zorvex-server program as a child process; its ports are read from its "listening" log line.
// Its log goes to `logFile`.
class ServerProcess {
public:
    ServerProcess(const std::string& program, const std::vector<std::string>& extraArgs,
                  const std::filesystem::path& logFile);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void KillHard();
    // SIGTERM; the exit status, -1 when it did not exit normally.
    int Terminate();
    [[nodiscard]] int Pid() const { return pid_; }

    uint16_t httpPort = 0;
    uint16_t gamePort = 0;

private:
    int pid_ = -1;
};

// Sends the default logger's lines to a string while it lives.
class LogCapture {
public:
    LogCapture() : previous_(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
        spdlog::set_level(spdlog::level::info);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    std::string Text() {
        spdlog::default_logger()->flush();
        return out_.str();
    }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

template <typename M> M ParsePayload(const Core::Proto::ProtoPackage& frame) {
    return M::Parser().ParseFrom(frame.Data());
}

} // namespace Zorvex::Server::Testing
