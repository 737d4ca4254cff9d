#pragma once

#include "host/core/Delegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::Proto {
class ProtoPackage;
}

// A server handler: (command, action, error code, payload) -> true when the packet is handled and the
// walk stops. The payload is absent when the packet carries none; the error code is the packet's, 0
// when it carries a payload or nothing.
// Bound to an object and a method (Host::Delegate): two are equal when both match, and a handler whose
// object is gone is skipped (gives false).
using OnMessageResponse =
    Host::Delegate<bool(int command, int code, int errorCode, const std::optional<std::string>& data)>;

// The handlers per (command, action), in registration order (`responseListenners` of the connector).
// Lists are made on first registration and never removed; an emptied list stays.
class CallbackRegistry {
public:
    // Appends the handler (a handler already present is appended again and then runs twice). Always true.
    bool RegisterCallback(int command, int code, const OnMessageResponse& handler);
    // Removes the first equal handler; false when the command, the action or an equal handler is absent.
    bool UnRegisterCallback(int command, int code, const OnMessageResponse& handler);
    // Empties the pair's list when it exists; false in every case.
    bool ClearRegisterCallback(int command, int code);

    // Hands one package to the handlers of its pair (main thread). A pair without handlers drops it
    // silently. The walk stops at the first handler that returns true. A handler that throws is logged
    // and ends the walk. A handler that changes this pair's list and returns false also ends the walk
    // with an error logged; the walk never touches a list that changed under it.
    void ProcessMessage(const Core::Proto::ProtoPackage& package);

    // Number of handlers of the pair (0 when it has no list).
    std::size_t Count(int command, int code) const;

private:
    struct HandlerList {
        std::vector<OnMessageResponse> handlers;
        std::uint64_t version = 0; // bumped by every change of the list
    };
    std::shared_ptr<HandlerList> Find(int command, int code) const;

    std::map<int, std::map<int, std::shared_ptr<HandlerList>>> responseListenners;
};
