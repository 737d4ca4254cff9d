#pragma once

#include <asio.hpp>
#include <memory>
#include <thread>

namespace Host {

// One thread that runs an asio context until the object goes away. Every socket of a TcpClient
// is touched only on this thread, so the sockets need no locks.
class IoThread {
public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    // The process-wide I/O thread, started on first use.
    static std::shared_ptr<IoThread> Shared();

    asio::io_context& Context() { return context_; }
    // True when called from the I/O thread itself.
    bool InThisThread();

private:
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

} // namespace Host
