// Fuzz target: the account service's request parser fed the bytes of one connection as a connection reads
// them. The first byte chooses the size of each read; the rest is the stream. Every head the parser accepts
// must keep within the limits and lie inside what was read; a refused head ends the stream, as it ends the
// connection; pipelined requests follow one another, each body decoded as a form.

#include "server/account/HttpServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Zorvex::Server::HttpLimits;
using Zorvex::Server::HttpRequestHead;
using Zorvex::Server::HttpServer;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const HttpLimits limits;
    const std::size_t step = static_cast<std::size_t>(data[0] % 64) + 1;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string buffer;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        buffer.append(stream.substr(at, step));
        for (;;) {
            const HttpRequestHead head = HttpServer::ParseRequestHead(buffer, limits);
            if (head.status != 0) {
                Check(head.status == 400 || head.status == 413 || head.status == 431);
                return 0;
            }
            if (!head.complete) {
                Check(buffer.size() <= limits.maxHeaderBytes);
                break;
            }
            Check(head.headerBytes >= 4 && head.headerBytes <= buffer.size());
            Check(head.headerBytes <= limits.maxHeaderBytes);
            Check(head.bodyBytes <= limits.maxBodyBytes);
            Check(std::string_view(buffer).substr(head.headerBytes - 4, 4) == "\r\n\r\n");
            Check(head.path.find('?') == std::string::npos);
            if (buffer.size() < head.headerBytes + head.bodyBytes)
                break;
            const auto form = HttpServer::ParseForm(std::string_view(buffer).substr(head.headerBytes, head.bodyBytes));
            for (const auto& [key, value] : form)
                Check(key.size() + value.size() <= head.bodyBytes);
            buffer.erase(0, head.headerBytes + head.bodyBytes);
        }
    }
    return 0;
}
