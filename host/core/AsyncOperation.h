#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Host {

// Something that finishes later: a scene load, an HTTP request. Routines co_await a
// std::shared_ptr<AsyncOperation>; other code polls isDone() or adds a completion listener.
// The producer calls Complete (or Fail) on the main thread; listeners run inside that call, in the order
// they were added. Main thread only.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    // 0..1; 1 once done.
    float progress() const { return done_ ? 1.0f : progress_; }
    // Empty unless the operation ended in failure.
    const std::string& error() const { return error_; }

    // Runs at once when the operation is already done.
    void AddCompletedListener(std::function<void(AsyncOperation&)> listener);

    // For the producer.
    void SetProgress(float p) { progress_ = p; }
    void Complete();
    void Fail(std::string error);

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::string error_;
    std::vector<std::function<void(AsyncOperation&)>> listeners_;
};

} // namespace Host
