#include "host/net/IoThread.h"

#include <cassert>

namespace Host {

IoThread::IoThread() : work_(asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}

IoThread::~IoThread() {
    work_.reset();
    context_.stop();
    // The owner lets go on another thread than this one (the shared instance lives until exit), so
    // join never waits on itself.
    assert(thread_.get_id() != std::this_thread::get_id());
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::shared_ptr<IoThread> IoThread::Shared() {
    static const std::shared_ptr<IoThread> shared = std::make_shared<IoThread>();
    return shared;
}

bool IoThread::InThisThread() {
    return context_.get_executor().running_in_this_thread();
}

} // namespace Host
