#pragma once

#include <cstdint>

namespace Host {

// The frame clock, as the engine's static Time. Values change only at the start of a frame (Runtime.h).
// Main thread only.
class Time {
public:
    // Scaled seconds of the current frame (timeScale * unscaledDeltaTime); 0 before the first frame.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since the runtime started, at the start of this frame.
    static double time();
    // Unscaled seconds since the runtime started, at the start of this frame.
    static double unscaledTime();
    // Unscaled seconds since the runtime started, now (the virtual clock stands still between frames).
    static double realtimeSinceStartup();
    // Frames begun so far (1 during the first frame).
    static std::uint64_t frameCount();

    // Multiplies the frame delta of scaled time, routines' second waits and tweens; 1 by default, never
    // negative.
    static float timeScale();
    static void SetTimeScale(float scale);
};

} // namespace Host
