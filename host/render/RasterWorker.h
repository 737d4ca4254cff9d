#pragma once

#include "host/render/SvgRasterizer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace Host::Render {

class SpriteCache;

// Rasterises SVG documents on a thread of its own, so that a large sprite (a felt, a backdrop) does not
// hold up the frame that first shows it: the frame is drawn without it and drawn again once it is ready.
// Jobs run one at a time in the order given; each finished one is written to the sprite cache (when
// there is one) and `onFinished` is called on the worker thread (it wakes the frame loop). The thread
// starts with the first job. Submit, TakeFinished and WaitIdle from one thread (the main thread).
class RasterWorker {
public:
    using Key = std::tuple<uint64_t, int, int>; // sprite id, width, height

    struct Result {
        Key key;
        std::optional<Bitmap> bitmap; // nothing when the document did not render
    };

    explicit RasterWorker(std::function<void()> onFinished = {}, const SpriteCache* cache = nullptr);
    // Jobs not started are dropped; one running is finished first.
    ~RasterWorker();
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    void Submit(Key key, std::string svg);
    // The results finished since the last call, in the order they finished.
    std::vector<Result> TakeFinished();
    // Waits until every job submitted so far has finished.
    void WaitIdle();

private:
    struct Job {
        Key key;
        std::string svg;
    };
    void Run();

    std::function<void()> onFinished_;
    const SpriteCache* cache_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<Result> finished_;
    size_t running_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace Host::Render
