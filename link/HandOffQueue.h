#pragma once

#include "link/MultiThreadController.h"

#include <any>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The list of calls handed to the main thread (`functions`, guarded by `registerfunc`).
//
// Any thread queues; the main thread runs the due calls once per frame. The due entries are moved
// out under the lock and run outside it, so a call can take as long as it likes, queue more calls
// or close the link without ever holding the lock against a completion thread. Entries queued
// while the due ones run are visited in the same run (a call queued with delay 0 runs at once, in
// queueing order).
class HandOffQueue final : public MultiThreadController {
public:
    // One queued call.
    struct FuntionPackage {
        FuntionPtr ptr;
        std::any data;
        std::int64_t timeInMilisecond = 0; // remaining delay
        std::uint64_t visitedIn = 0;       // the run that last counted down this entry
    };

    void RegisterFunction(FuntionPtr ptr, std::any data, std::int64_t timeInMilisecond) override;

    // Counts every entry down by the frame's whole milliseconds and runs those whose delay has
    // passed, in queueing order. An exception from a call is logged and the run goes on.
    void Run(std::int64_t frameMilliseconds);

    std::size_t Size() const;

    // Called (on the queueing thread, outside the lock) after each call is queued, so a loop that sleeps
    // between frames wakes for it.
    void SetWake(std::function<void()> wake);

private:
    mutable std::mutex registerfunc;
    std::vector<FuntionPackage> functions;
    std::function<void()> wake_; // guarded by registerfunc
    std::uint64_t runs_ = 0;     // main thread only
};
