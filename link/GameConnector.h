#pragma once

#include "host/core/Component.h"
#include "host/net/TcpClient.h"
#include "link/CallbackRegistry.h"
#include "link/MultiThreadController.h"
#include "messages/base.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

// The one TCP connection to the game server, a component on the link manager's object.
//
// It resolves the host, opens the socket, reads the byte stream, cuts it into frames (a varint length,
// then a ProtoPackage) and hands every package to the main thread through the MultiThreadController;
// it writes outgoing packages as frames, in Send order. Every frame it dispatches at most
// MAX_MESSAGE_PROCESS_IN_INTERVAL handed-over packages to the handlers of their (command, action), and
// a routine checks the connection's health (every 10 s, every 2 s once a miss was counted).
//
// Threads: the socket's completions run on the host's I/O thread and reach the rest of the client only
// through the hand-off; everything else runs on the main thread. A closed connector's completions arm
// nothing and hand nothing over.
class GameConnector : public Host::Component {
public:
    using OnConnectedCallback = std::function<void(GameConnector& connector, bool result, std::error_code e)>;
    using OnDisconnectedCallback = std::function<void(GameConnector& connector, std::error_code e)>;
    using FuntionPtr = ::FuntionPtr;
    using OnMessageResponse = ::OnMessageResponse;

    static constexpr int MAX_MESSAGE_PROCESS_IN_INTERVAL = 8;
    // The largest frame accepted (prefix and message).
    static constexpr std::size_t BUFFER_SIZE = 10485760;
    static constexpr float TIME_CHECK_WHEN_LOST_CONNECT = 2.0f;
    static constexpr float TIME_CHECK_CONNECTION = 10.0f;
    static constexpr int MAX_MISS_NETWORK = 30;

    GameConnector();
    ~GameConnector() override;

    // Stores the hand-off target. Its owner keeps it alive; completions that find it gone hand nothing over.
    void Setup(std::shared_ptr<MultiThreadController> controller);

    // The connect: resolves the host (the first address picks IPv6 or IPv4), starts the asynchronous
    // connect, then waits one frame. A host that does not resolve reports (false, error) at once and no
    // loss; a failed connect reports the loss and then (false, error), both on the main thread.
    Host::Routine OpenConnection(std::string host, std::string host_ipv6, int port,
                                 OnConnectedCallback connected, OnDisconnectedCallback disconnected);

    bool IsConnected() const;
    // Writes the package as one frame; dropped silently without a socket or before the connect is done.
    void Send(const Core::Proto::ProtoPackage& package);
    // Closes the socket, also one that is still connecting; forgets it and clears the connected flag.
    void CloseConnection();
    // Forgets the connect and loss handlers.
    void Cleanup();

    // Health check (one cycle of 2 s, and one check).
    Host::Routine CheckConnectionNow();
    bool CheckConnection();

    // Handler registry and dispatch.
    bool RegisterCallback(int command, int code, const OnMessageResponse& handler);
    bool UnRegisterCallback(int command, int code, const OnMessageResponse& handler);
    bool ClearRegisterCallback(int command, int code);
    void ProcessMessage(const Core::Proto::ProtoPackage& package);

    // Handlers registered for the pair.
    std::size_t HandlerCount(int command, int code) const { return responseListenners.Count(command, code); }
    // Packages handed over and not yet dispatched.
    std::size_t PendingMessages() const { return messages.size(); }
    float TimeCheckConnection() const { return timeCheckConnection; }
    int CountMissNetwork() const { return countMissNetwork; }

    // What the health check asks of the socket; replaced by tests that need a stuck link.
    // The poll and the count of waiting bytes come in one answer, taken together on the I/O thread.
    using SocketProbe = std::function<Host::TcpClient::ProbeResult(std::chrono::microseconds)>;
    void SetSocketProbe(SocketProbe probe) { probe_ = std::move(probe); }
    // How the health check sends its ping (1, 2); the link manager routes it through its own Send.
    // Without one the connector writes the ping itself.
    void SetPingSender(std::function<void()> sender) { pingSender_ = std::move(sender); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Shared;
    void AddMessage(Core::Proto::ProtoPackage package);
    void ConnectCallbackSafe(std::error_code error);
    void ReportLoss(std::error_code error);
    void ReportProtocolError();
    void SendPing();

    std::shared_ptr<Shared> shared_;
    OnConnectedCallback connectedCallback;
    OnDisconnectedCallback disconnectedCallback;
    float timeCheckConnection = 0.0f;
    int countMissNetwork = 0;
    bool checkingEnded_ = false;
    std::deque<Core::Proto::ProtoPackage> messages;
    CallbackRegistry responseListenners;
    SocketProbe probe_;
    std::function<void()> pingSender_;
};
