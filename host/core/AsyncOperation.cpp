/*
 * Ends an operation once and tells its listeners. Fail stores the error and then goes through
 * Complete, and whichever is called first decides the outcome.
 */
#include "host/core/AsyncOperation.h"

#include "host/core/Debug.h"

namespace Host {

void AsyncOperation::AddCompletedListener(std::function<void(AsyncOperation&)> listener) {
    if (!listener) {
        return;
    }
    if (done_) {
        listener(*this);
        return;
    }
    listeners_.push_back(std::move(listener));
}

void AsyncOperation::Complete() {
    if (done_) {
        return;
    }
    done_ = true;
    progress_ = 1.0f;
    // done_ is already set, so a listener added by a listener runs at once and leaves this list
    // alone.
    auto listeners = std::move(listeners_);
    listeners_.clear();
    for (auto& l : listeners) {
        try {
            l(*this);
        } catch (...) {
            Debug::LogException(std::current_exception(), "Completion listener");
        }
    }
}

void AsyncOperation::Fail(std::string error) {
    if (done_) {
        return;
    }
    // An empty error would read as success, so a failure needs some text.
    error_ = error.empty() ? std::string("failed") : std::move(error);
    Complete();
}

} // namespace Host
