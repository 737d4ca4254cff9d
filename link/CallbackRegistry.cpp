/*
 * Keeps lists of handlers per command and action and passes each incoming package to the matching
 * list until one handler takes it. Handlers may register or remove handlers while they run, so
 * every change to a list raises its version and the walk in ProcessMessage compares versions
 * before it goes on. Lists are shared pointers, which lets a walk keep its list alive on its own.
 */
#include "link/CallbackRegistry.h"

#include "link/LinkLog.h"
#include "messages/base.h"

#include <algorithm>
#include <exception>

bool CallbackRegistry::RegisterCallback(int command, int code, const OnMessageResponse& handler) {
    // operator[] creates the missing map levels; lookups go through Find, which adds nothing.
    auto& list = responseListenners[command][code];
    if (!list) {
        list = std::make_shared<HandlerList>();
    }
    list->handlers.push_back(handler);
    ++list->version;
    return true;
}

bool CallbackRegistry::UnRegisterCallback(int command, int code, const OnMessageResponse& handler) {
    auto list = Find(command, code);
    if (!list) {
        return false;
    }
    auto it = std::find(list->handlers.begin(), list->handlers.end(), handler);
    if (it == list->handlers.end()) {
        return false;
    }
    list->handlers.erase(it);
    // Raised only when something was removed, so a failed removal inside a handler does not end
    // the walk.
    ++list->version;
    return true;
}

bool CallbackRegistry::ClearRegisterCallback(int command, int code) {
    if (auto list = Find(command, code)) {
        // Emptied in place, not replaced, so a walk that holds this list sees the new version.
        list->handlers.clear();
        ++list->version;
    }
    return false;
}

std::size_t CallbackRegistry::Count(int command, int code) const {
    auto list = Find(command, code);
    return list ? list->handlers.size() : 0;
}

std::shared_ptr<CallbackRegistry::HandlerList> CallbackRegistry::Find(int command, int code) const {
    auto byCommand = responseListenners.find(command);
    if (byCommand == responseListenners.end()) {
        return nullptr;
    }
    auto byAction = byCommand->second.find(code);
    if (byAction == byCommand->second.end()) {
        return nullptr;
    }
    return byAction->second;
}

void CallbackRegistry::ProcessMessage(const Core::Proto::ProtoPackage& package) {
    using Case = Core::Proto::ProtoPackage::ResOneofCase;
    const int command = package.Command();
    const int action = package.Action();
    // Stays 0, with `data` absent, when the package carries neither a payload nor an error.
    int errorCode = 0;
    std::optional<std::string> data;
    if (package.ResCase() == Case::Data) {
        data = package.Data();
    } else if (package.ResCase() == Case::ErrorCode) {
        errorCode = package.ErrorCode();
    }
    // The list is held for the walk, so even a registry that goes away under a handler leaves it valid.
    const auto list = Find(command, action);
    if (!list) {
        return;
    }
    const std::uint64_t version = list->version;
    // Walks by index because a handler may append to the vector, which can move its storage and
    // invalidate iterators.
    for (std::size_t i = 0; i < list->handlers.size(); ++i) {
        // A copy: the handler may remove itself from the list it runs from.
        const OnMessageResponse handler = list->handlers[i];
        bool handled = false;
        try {
            handled = handler(command, action, errorCode, data);
        } catch (const std::exception& error) {
            LinkLog::Error("Handler of " + std::to_string(command) + "/" + std::to_string(action) +
                           " failed: " + error.what());
            // The exception stops here and does not reach the caller, and the handlers after this
            // one do not get the package.
            return;
        } catch (...) {
            LinkLog::Error("Handler of " + std::to_string(command) + "/" + std::to_string(action) +
                           " failed");
            return;
        }
        // Tested before the version, so a handler that removes itself and returns true ends the
        // walk with no error logged.
        if (handled) {
            return;
        }
        // If the first of three handlers removes itself, the others shift down and index 1 would
        // be the former third, passing over the second. Stopping avoids such silent skips and
        // double runs.
        if (list->version != version) {
            LinkLog::Error("Handlers of " + std::to_string(command) + "/" + std::to_string(action) +
                           " changed while a packet was dispatched; the rest of its handlers are skipped");
            return;
        }
    }
}
