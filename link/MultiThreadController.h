#pragma once

#include <any>
#include <cstdint>
#include <functional>

// A call handed to the main thread together with its data.
using FuntionPtr = std::function<void(const std::any& data)>;

// The hand-off through which the socket's completion threads pass work to the main thread.
class MultiThreadController {
public:
    virtual ~MultiThreadController() = default;
    // Queues ptr(data) to run on the main thread once the delay has passed. Any thread may call it.
    virtual void RegisterFunction(FuntionPtr ptr, std::any data, std::int64_t timeInMilisecond) = 0;
};
