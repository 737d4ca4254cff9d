/*
 * Runs queued calls in passes and repeats until a pass finds nothing due, which is how an entry
 * added by a running call gets its turn in the same frame. A run number stamped on each entry
 * keeps later passes from charging it the frame's time twice. One mutex guards both the list and
 * the wake function.
 */
#include "link/HandOffQueue.h"

#include "link/LinkLog.h"

#include <exception>
#include <utility>

void HandOffQueue::RegisterFunction(FuntionPtr ptr, std::any data, std::int64_t timeInMilisecond) {
    std::function<void()> wake;
    {
        std::lock_guard lock(registerfunc);
        functions.push_back({std::move(ptr), std::move(data), timeInMilisecond, 0});
        wake = wake_;
    }
    // Works on a copy taken under the lock, so a wake that re-enters the queue does not deadlock.
    if (wake) {
        wake();
    }
}

void HandOffQueue::SetWake(std::function<void()> wake) {
    std::lock_guard lock(registerfunc);
    wake_ = std::move(wake);
}

void HandOffQueue::Run(std::int64_t frameMilliseconds) {
    const std::uint64_t run = ++runs_;
    for (;;) {
        std::vector<FuntionPackage> due;
        {
            std::lock_guard lock(registerfunc);
            std::size_t kept = 0;
            for (std::size_t i = 0; i < functions.size(); ++i) {
                FuntionPackage& entry = functions[i];
                // Entries start at 0 and runs at 1, so a new one counts as unvisited. With 16 ms
                // frames a delay of 40 goes to 24, 8, then -8, and runs in the third.
                if (entry.visitedIn != run) {
                    entry.visitedIn = run;
                    entry.timeInMilisecond -= frameMilliseconds;
                    if (entry.timeInMilisecond <= 0) {
                        due.push_back(std::move(entry));
                        continue;
                    }
                }
                // Closes the gaps in order, without moving an entry onto itself.
                if (kept != i) {
                    functions[kept] = std::move(entry);
                }
                ++kept;
            }
            functions.resize(kept);
        }
        if (due.empty()) {
            return;
        }
        for (auto& entry : due) {
            try {
                if (entry.ptr) {
                    entry.ptr(entry.data);
                }
            } catch (const std::exception& error) {
                LinkLog::Exception(std::string("hand-off call failed: ") + error.what());
            } catch (...) {
                LinkLog::Exception("hand-off call failed");
            }
        }
    }
}

std::size_t HandOffQueue::Size() const {
    std::lock_guard lock(registerfunc);
    return functions.size();
}
