/*
 * Owns the current link and the queue that brings work to the main thread. A connect replaces any
 * earlier connector with a new one, and its outcome, after a short wait, starts handler
 * registration and the init request. Other code sends and registers through this object, which
 * looks up the connector on every call because it may have been closed in between. A per-frame
 * pump runs the queued functions, so without it neither connect results nor packages would arrive.
 */
#include "link/GameManagerServer.h"

#include "host/core/LoopWaker.h"
#include "host/core/Time.h"
#include "link/GameManagerClient.h"
#include "link/LinkHooks.h"
#include "link/LinkLog.h"
#include "link/MessageCommand.h"

#include <cmath>

void GameManagerServer::OnSingletonAwake() {
    Host::DontDestroyOnLoad(gameObject());
    // The pump captures this object, so OnDestroy has to remove it before the object goes away.
    pump_ = Host::Runtime::Current().AddPump([this] { RunFunctions(); });
    // A completion handed over wakes the frame loop from its wait between frames.
    functions->SetWake([waker = Host::Runtime::Current().waker()] { waker->Wake(); });
}

void GameManagerServer::OnDestroy() {
    // An id of 0 means no pump was added. The runtime may already be gone at shutdown, in which
    // case there is nothing to remove it from.
    if (pump_ != 0 && Host::Runtime::HasCurrent()) {
        Host::Runtime::Current().RemoveHook(pump_);
        pump_ = 0;
    }
    if (GameConnector* current = connector.Get()) {
        current->Cleanup();
        current->CloseConnection();
    }
}

// The strings are taken by value and moved into the routine, which can outlive the caller's
// arguments.
void GameManagerServer::DoConnect(std::string newHost, std::string newHostIpv6, int newPort) {
    StartCoroutine(ConnectRoutine(std::move(newHost), std::move(newHostIpv6), newPort));
}

Host::Routine GameManagerServer::ConnectRoutine(std::string newHost, std::string newHostIpv6, int newPort) {
    host = newHost;
    host_ipv6 = newHostIpv6;
    port = newPort;
    isDoneConnect = false;
    if (connector.Get() != nullptr) {
        CloseSocket();
    }
    GameConnector& fresh = gameObject().AddComponent<GameConnector>();
    // Set before the connection is opened, because the outcome is accepted only if it comes from
    // the connector stored here.
    connector = Host::WeakRef<GameConnector>(fresh);
    fresh.Setup(functions);
    fresh.SetPingSender([this] {
        Send(MessageCommand::USER_COMMAND, MessageRequest::UserRequest::PING_CLIENT_CHECK_ACTION);
    });
    StartCoroutine(fresh.OpenConnection(
        newHost, newHostIpv6, newPort,
        [this](GameConnector& c, bool result, std::error_code error) {
            OpenSocketCallback(c, result, error);
        },
        [this](GameConnector& c, std::error_code error) { DisconnectCallback(c, error); }));
    co_await Host::NextFrame();
}

bool GameManagerServer::IsConnected() const {
    GameConnector* current = connector.Get();
    return current != nullptr && current->IsConnected();
}

void GameManagerServer::NotConnected() {
    CloseSocket();
    LinkLog::Log("Is Not Connected");
}

// Sending without an established link closes and destroys the connector, even one still
// connecting. Callers should wait for the connect and not keep a connector pointer across this
// call.
bool GameManagerServer::Send(int command, int action) {
    if (!IsConnected()) {
        NotConnected();
        return false;
    }
    MessageHelper::SendMessage(*connector.Get(), command, action);
    return true;
}

bool GameManagerServer::RegisterCallback(int command, int action, const OnMessageResponse& handler) {
    GameConnector* current = connector.Get();
    if (current == nullptr) {
        return false;
    }
    return current->RegisterCallback(command, action, handler);
}

bool GameManagerServer::UnregisterCallback(int command, int action, const OnMessageResponse& handler) {
    GameConnector* current = connector.Get();
    if (current == nullptr) {
        return false;
    }
    return current->UnRegisterCallback(command, action, handler);
}

void GameManagerServer::CloseSocket() {
    LinkLog::Warning("CloseSocket");
    GameConnector* current = connector.Get();
    if (current == nullptr) {
        LinkLog::Log("CloseSocket: no connection to close");
        return;
    }
    // The handlers are dropped first, so a deliberate close is not reported as a lost link.
    // Clearing the reference last makes later calls see no connection.
    current->Cleanup();
    current->CloseConnection();
    Host::Destroy(*current);
    connector = Host::WeakRef<GameConnector>();
}

void GameManagerServer::RegisterFunction(FuntionPtr ptr, std::any data, std::int64_t timeInMilisecond) {
    functions->RegisterFunction(std::move(ptr), std::move(data), timeInMilisecond);
}

void GameManagerServer::RunFunctions() {
    // The queue counts whole milliseconds: a frame of 0.0167 s passes 16, and the fraction is
    // dropped.
    const auto frameMs =
        static_cast<std::int64_t>(std::trunc(static_cast<double>(Host::Time::deltaTime()) * 1000.0));
    functions->Run(frameMs);
}

void GameManagerServer::OpenSocketCallback(GameConnector& from, bool result, std::error_code) {
    StartCoroutine(ProcessOpenSocketCallback(Host::WeakRef<GameConnector>(from), result));
}

Host::Routine GameManagerServer::ProcessOpenSocketCallback(Host::WeakRef<GameConnector> from, bool result) {
    co_await Host::WaitForSeconds(1.0f);
    // The outcome of a link that was closed or replaced meanwhile starts nothing on the current one.
    if (!from || from.Get() != connector.Get()) {
        co_return;
    }
    // Set for a failed connect too: it says the attempt is over, not that it succeeded.
    isDoneConnect = true;
    if (result) {
        LinkLog::Error("Connect success");
        // Registered before the request goes out, so the init reply finds its handler.
        GameManagerClient::Instance()->RegisterCallBack();
        GameManagerClient::Instance()->RequestInitClient();
    }
}

void GameManagerServer::DisconnectCallback(GameConnector&, std::error_code) {
    LinkLog::Error("Disconnect to server");
    // Sign-out and the return to the loading scene happen in the OK action, so the player sees the
    // reason first.
    GetLinkHooks().ShowCommonErrorMessage(
        "You has been disconnected! Please check your connection and try again", [] {
            LinkHooks& hooks = GetLinkHooks();
            hooks.ShowLoading(false);
            hooks.SignOut();
            hooks.LoadScene("LoadingScene");
        });
}
