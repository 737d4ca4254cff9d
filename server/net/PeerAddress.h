#pragma once

// The address a connection's per-address cap counts it under: the peer's IP as text, an IPv4 client reaching a
// dual-stack socket written as plain IPv4, and empty when the socket no longer has a peer.

#include <asio/ip/tcp.hpp>
#include <string>

namespace Zorvex::Server {

[[nodiscard]] inline std::string PeerAddress(const asio::ip::tcp::socket& socket) {
    asio::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error)
        return {};
    asio::ip::address ip = peer.address();
    if (ip.is_v6() && ip.to_v6().is_v4_mapped())
        ip = asio::ip::make_address_v4(asio::ip::v4_mapped, ip.to_v6());
    return ip.to_string();
}

} // namespace Zorvex::Server
