/*
 * Runs a server for tests, either inside the test process or as a child program, and talks to it
 * over loopback HTTP and a framed TCP connection. A token got from an HTTP sign-up or guest
 * sign-in is what the game connection logs in with. Reading is driven by the caller: bytes leave
 * the socket only inside Receive, on which ReceiveOn and WaitClosed loop, so pings are answered
 * and a close is noticed only while one of them runs. Timeouts come back as empty or false
 * results, while broken connections on sending and failed set-up throw std::runtime_error.
 */
#include "server/tests/TestServer.h"

#include "messages/base.h"
#include "messages/userMessage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Zorvex::Server::Testing {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("zorvex-server-test-" + std::to_string(rd()));
        // create_directory returns false when the name already exists, so a directory left by
        // another run is never adopted; the loop draws a new number instead. Other failures throw
        // from the call itself.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ServerConfig TestConfig(const std::filesystem::path& dataDir) {
    ServerConfig config;
    config.address = "127.0.0.1";
    config.httpPort = 0;
    config.gamePort = 0;
    config.dataDir = dataDir;
    config.fastPasswordHashingForTests = true;
    config.httpThreads = 4;
    config.signUpsPerAddress = 100000; // every test signs up from 127.0.0.1
    config.guestsPerAddress = 100000;
    return config;
}

// dir_ is declared before app_, so it is made first and destroyed last: the data directory
// outlives the server that writes to it.
TestServer::TestServer() : dir_(std::make_unique<TempDir>()) {
    app_ = std::make_unique<ServerApp>(TestConfig(dir_->Path()));
    app_->Start();
}

TestServer::TestServer(ServerConfig config, std::unique_ptr<TableService> tables)
    : dir_(std::make_unique<TempDir>()) {
    // A directory named by the caller is used as it is and is not removed here, because dir_
    // deletes only its own path.
    if (config.dataDir.empty())
        config.dataDir = dir_->Path();
    app_ = std::make_unique<ServerApp>(std::move(config), std::move(tables));
    app_->Start();
}

TestServer::~TestServer() {
    app_->Stop();
}

std::string FormEscape(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that those from 0x80 up give valid indexes into hex. A space
    // (0x20) gives 2 and 0, hence "%20"; a two-byte UTF-8 character becomes two such groups.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Each call opens its own client. The HTTP status is not looked at: any answer is parsed, and a
// body that is not JSON throws from parse.
nlohmann::json TestServer::Post(const std::string& path, const std::string& formBody) const {
    httplib::Client client("127.0.0.1", HttpPort());
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);
    auto res = client.Post(path.c_str(), formBody, "application/x-www-form-urlencoded");
    if (!res)
        throw std::runtime_error("account service did not answer " + path);
    return nlohmann::json::parse(res->body);
}

std::string TestServer::SignUp(const std::string& name, const std::string& pass) const {
    const std::string form = "user_name=" + FormEscape(name) + "&user_pass=" + FormEscape(pass);
    auto reply = Post("/user/register", form);
    // An error_code of 1 means success, and the default of -1 makes a reply without the field
    // count as a failure. Any refused registration leads to a login with the same form, so the
    // error thrown below carries the login's reply.
    if (reply.value("error_code", -1) != 1)
        reply = Post("/user/login", form);
    if (reply.value("error_code", -1) != 1)
        throw std::runtime_error("sign-up failed: " + reply.dump());
    return reply["data"]["token"].get<std::string>();
}

std::string TestServer::GuestToken(const std::string& deviceId) const {
    auto reply = Post("/user/login/device", "device_id=" + FormEscape(deviceId));
    if (reply.value("error_code", -1) != 1)
        throw std::runtime_error("guest sign-in failed: " + reply.dump());
    return reply["data"]["token"].get<std::string>();
}

GameClient::GameClient(uint16_t port, const char* fromAddress) : reader_(Core::Proto::FrameReader::kDefaultMaxFrame) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
        throw std::runtime_error("socket");
    if (fromAddress != nullptr) {
        // The port stays 0, so the system picks the source port and only the address is fixed.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (::inet_pton(AF_INET, fromAddress, &from.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd_);
            throw std::runtime_error("bind");
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        throw std::runtime_error("connect");
    }
    // Small frames go out at once instead of waiting to be merged with later ones.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

GameClient::~GameClient() {
    if (fd_ >= 0)
        ::close(fd_);
}

void GameClient::SendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may accept only part of the bytes, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            throw std::runtime_error("send");
        sent += static_cast<std::size_t>(n);
    }
}

void GameClient::Send(int32_t command, int32_t action) {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(command);
    frame.SetAction(action);
    SendRaw(Core::Proto::WriteDelimited(frame));
}

void GameClient::Send(int32_t command, int32_t action, const std::string& payload) {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(command);
    frame.SetAction(action);
    frame.SetData(payload);
    SendRaw(Core::Proto::WriteDelimited(frame));
}

std::optional<Core::Proto::ProtoPackage> GameClient::Receive(std::chrono::milliseconds timeout,
                                                             bool keepPings) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        Core::Proto::ProtoPackage frame;
        // Buffered frames are handed out before the closed flag and the deadline are checked, so
        // frames that arrived ahead of a close, or several read in one recv, are all still
        // delivered.
        const auto result = reader_.Next(frame);
        if (result == Core::Proto::FrameReader::Result::Frame) {
            if (!keepPings && frame.Command() == 1 && frame.Action() == 3) {
                try {
                    Send(1, 3);
                } catch (const std::runtime_error&) {
                    // The server has closed the connection; what it sent before still counts.
                }
                continue;
            }
            return frame;
        }
        if (result != Core::Proto::FrameReader::Result::NeedMore)
            throw std::runtime_error("server sent a bad frame");
        if (closed_)
            return std::nullopt;
        // The cast drops fractions, so less than one millisecond left counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buf[16384];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            // End of stream and a receive error both count as closed. The flag stays set, so later
            // calls drain the reader and then return nullopt without polling.
            closed_ = true;
            continue;
        }
        reader_.Append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<Core::Proto::ProtoPackage> GameClient::ReceiveOn(int32_t command, int32_t action,
                                                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        // Only the time still left is passed on, so skipped frames do not extend the wait. Pings
        // are kept just when (1, 3) is the pair wanted, since Receive would otherwise swallow
        // them. Skipped frames are gone: waiting for (1, 20) discards a (6, 3) that came first.
        auto frame = Receive(left, command == 1 && action == 3);
        if (!frame)
            return std::nullopt;
        if (frame->Command() == command && frame->Action() == action)
            return frame;
    }
}

bool GameClient::WaitClosed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Only Receive sets closed_, so the loop must keep reading; pings met here are dropped
    // unanswered.
    while (!closed_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        (void)Receive(left, true);
    }
    return true;
}

// The init reply is awaited before the login is sent. The login reply is returned whatever it
// says, so the caller has to check its outcome.
Core::Proto::ProtoPackage GameClient::InitAndLogin(const std::string& token) {
    Send(1, 1, std::string());
    if (!ReceiveOn(1, 1))
        throw std::runtime_error("no init reply");
    Core::Proto::LoginRequestBean login;
    login.SetToken(token);
    Send(1, 20, login);
    auto reply = ReceiveOn(1, 20);
    if (!reply)
        throw std::runtime_error("no login reply");
    return *reply;
}

} // namespace Zorvex::Server::Testing

namespace Zorvex::Server::Testing {

ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& extraArgs,
                             const std::filesystem::path& logFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the child's standard error. O_TRUNC matters: a ports line left from an
    // earlier run would otherwise match at once and give stale ports.
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {program};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until the spawn has returned.
    // The list starts with the program name and must end with a null pointer.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
    pid_ = pid;

    // Wait for "event=listening ... http_port=N game_port=M".
    const std::regex ports("http_port=([0-9]+) game_port=([0-9]+)");
    std::string text;
    // 1200 tries with 50 ms between them give the child about 60 seconds. The log is reopened and
    // read whole on each try.
    for (int attempt = 0; attempt < 1200; ++attempt) {
        std::ifstream in(logFile);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        std::smatch m;
        if (std::regex_search(text, m, ports)) {
            httpPort = static_cast<uint16_t>(std::stoi(m[1]));
            gamePort = static_cast<uint16_t>(std::stoi(m[2]));
            return;
        }
        // WNOHANG makes this a check without waiting. A match means the child has exited and been
        // reaped, so its pid may be reused and is forgotten.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the server did not start: " + text);
}

ServerProcess::~ServerProcess() {
    // After KillHard or Terminate pid_ is -1, and kill with -1 would signal every process this
    // user may signal.
    if (pid_ > 0)
        KillHard();
}

// Requires a running child. SIGKILL gives it no chance to clean up, and waitpid then reaps it so
// that no zombie stays.
void ServerProcess::KillHard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Requires a running child and blocks until it has exited, with no time limit. A child that
// returns 0 from main yields 0; one ended by a signal yields -1.
int ServerProcess::Terminate() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Zorvex::Server::Testing
