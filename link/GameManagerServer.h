#pragma once

#include "host/core/MonoSingleton.h"
#include "host/core/Runtime.h"
#include "link/GameConnector.h"
#include "link/HandOffQueue.h"
#include "link/MessageHelper.h"
#include "link/MultiThreadController.h"

#include <memory>
#include <string>
#include <system_error>

// The client's one manager of the game-server link: connects (a fresh GameConnector per connect), sends,
// registers and removes server handlers, closes the link, and reacts to the connect outcome and to the
// loss of the link. It also is the MultiThreadController through which the socket's completions reach
// the main thread, and runs the due hand-offs once per frame (in the frame's pump step).
class GameManagerServer : public MonoSingleton<GameManagerServer>, public MultiThreadController {
public:
    using FuntionPackage = HandOffQueue::FuntionPackage;

    // Closes any connector that still exists and opens a fresh one to host:port.
    void DoConnect(std::string host, std::string host_ipv6, int port);
    bool IsConnected() const;
    bool IsDoneConnect() const { return isDoneConnect; }
    GameConnector* Connector() const { return connector.Get(); }

    // Sends (command, action) without a body. Not connected: closes the link, logs "Is Not Connected" and
    // returns false.
    bool Send(int command, int action);
    // Sends (command, action) with the message serialised into the frame's data.
    template <class Message> bool Send(const Message& message, int command, int action) {
        if (!IsConnected()) {
            NotConnected();
            return false;
        }
        MessageHelper::SendMessage(*connector.Get(), command, action, message);
        return true;
    }

    // No connector: false and nothing is stored. Else appended to the connector's registry.
    bool RegisterCallback(int command, int action, const OnMessageResponse& handler);
    bool UnregisterCallback(int command, int action, const OnMessageResponse& handler);

    void CloseSocket();

    void RegisterFunction(FuntionPtr ptr, std::any data, std::int64_t timeInMilisecond) override;

    // The connector's connect and loss handlers.
    void OpenSocketCallback(GameConnector& connector, bool result, std::error_code error);
    void DisconnectCallback(GameConnector& connector, std::error_code error);

    // Hand-offs queued and not yet run.
    std::size_t PendingHandOffs() const { return functions->Size(); }
    // The address given to the last connect.
    const std::string& LastHost() const { return host; }
    int LastPort() const { return port; }

protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

private:
    Host::Routine ConnectRoutine(std::string host, std::string host_ipv6, int port);
    Host::Routine ProcessOpenSocketCallback(Host::WeakRef<GameConnector> from, bool result);
    void RunFunctions();
    void NotConnected();

    std::string host;
    std::string host_ipv6;
    int port = 0;
    Host::WeakRef<GameConnector> connector;
    // `functions` and its lock `registerfunc` live in the queue, which the completions may outlive us with.
    std::shared_ptr<HandOffQueue> functions = std::make_shared<HandOffQueue>();
    bool isDoneConnect = false;
    Host::HookId pump_ = 0;
};
