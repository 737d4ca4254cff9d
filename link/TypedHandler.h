#pragma once

#include "link/CallbackRegistry.h"

#include <google/protobuf/descriptor.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Link {

// Why a packet could not be handed to its typed handler: it carried neither a payload nor an error code,
// or its payload is not a valid encoding of the handler's message.
struct HandlerFailure {
    int command = 0;
    int action = 0;
    int errorCode = 0;
    std::string_view message; // the message's full name
    std::string reason;
};

namespace Detail {
// Logs "(command, action) <message>: <reason>" as an error.
void LogHandlerFailure(const HandlerFailure& failure);

// Parses `data` as Message; on failure fills `failure` (reason) and gives nothing.
template <class Message>
[[nodiscard]] std::optional<Message> ParseFor(int errorCode, const std::optional<std::string>& data, HandlerFailure& failure) {
    if (!data) {
        if (errorCode != 0) {
            // An error reply without a body: the handler reads the code.
            return Message{};
        }
        failure.reason = "the packet carries no payload";
        return std::nullopt;
    }
    try {
        return Message::Parser().ParseFrom(*data);
    } catch (const std::exception& e) {
        failure.reason = std::string("the payload does not parse: ") + e.what();
        return std::nullopt;
    }
}

template <class R> bool Handled(R result) {
    if constexpr (std::is_same_v<R, bool>) {
        return result;
    } else {
        return true;
    }
}
} // namespace Detail

// A registry handler that parses the payload as Message and calls (owner.*onMessage)(message, errorCode).
// An error reply without a payload reaches onMessage with an empty message and its code. A packet with
// neither, or one whose payload does not parse, is logged (pair, message, reason) and handed to onFailure
// when one is given; it counts as handled. A void method counts as handled; a bool method decides.
// Two handlers made for the same owner and onMessage compare equal, so the one registered can be removed
// with a fresh one.
//
//   server->RegisterCallback(1, 22, Link::Typed(*this, &Dialog::OnProfile, &Dialog::OnProfileFailed));
template <class Message, class T, class C, class R>
requires std::is_base_of_v<C, T> OnMessageResponse Typed(T& owner, R (C::*onMessage)(const Message&, int errorCode),
                                                         void (C::*onFailure)(const HandlerFailure&) = nullptr) {
    Host::WeakRef<T> ref(owner);
    auto call = [ref, onMessage, onFailure](int command, int action, int errorCode,
                                            const std::optional<std::string>& data) -> bool {
        T* self = ref.Get();
        if (self == nullptr) {
            return false;
        }
        HandlerFailure failure{command, action, errorCode, Message::Descriptor()->full_name(), {}};
        std::optional<Message> message = Detail::ParseFor<Message>(errorCode, data, failure);
        if (!message) {
            Detail::LogHandlerFailure(failure);
            if (onFailure != nullptr) {
                (self->*onFailure)(failure);
            }
            return true;
        }
        if constexpr (std::is_void_v<R>) {
            (self->*onMessage)(*message, errorCode);
            return true;
        } else {
            return Detail::Handled((self->*onMessage)(*message, errorCode));
        }
    };
    return OnMessageResponse(owner, std::move(call), onMessage);
}

// A handler with its (command, action), for the lists of handlers that register and unregister together.
struct PairHandler {
    int command = 0;
    int action = 0;
    OnMessageResponse handler;
};

// A handler for a pair whose packets carry no body (or whose body it does not read): gets the error code.
template <class T, class C, class R>
requires std::is_base_of_v<C, T> OnMessageResponse Typed(T& owner, R (C::*onPacket)(int errorCode)) {
    Host::WeakRef<T> ref(owner);
    auto call = [ref, onPacket](int, int, int errorCode, const std::optional<std::string>&) -> bool {
        T* self = ref.Get();
        if (self == nullptr) {
            return false;
        }
        if constexpr (std::is_void_v<R>) {
            (self->*onPacket)(errorCode);
            return true;
        } else {
            return Detail::Handled((self->*onPacket)(errorCode));
        }
    };
    return OnMessageResponse(owner, std::move(call), onPacket);
}

} // namespace Link
