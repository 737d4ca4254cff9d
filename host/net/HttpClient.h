#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Host {

// The outcome of one HTTP request.
struct HttpResult {
    bool ok = false;
    long status = 0;         // the HTTP status, 0 when no reply came
    std::string body;        // the reply body (text of a form POST, bytes of an image)
    std::string contentType; // the reply's Content-Type, empty when it named none
    std::string error;       // set when !ok: the transfer's error text or "HTTP <status>"
};

// Ordered form fields (name, value).
using FormFields = std::vector<std::pair<std::string, std::string>>;

// HTTP client on libcurl's multi interface. Requests advance only in Pump, which the owner calls
// once per frame on the main thread; completion callbacks run inside Pump, never inside the call
// that starts the request. Only http and https URLs are accepted; each transfer has a 20 s
// time-out and a 2 MiB limit on the body; a status outside 2xx is an error "HTTP <status>".
class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;

    static constexpr long kTimeoutMs = 20000;
    static constexpr std::size_t kMaxBodyBytes = 2 * 1024 * 1024;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // application/x-www-form-urlencoded body of the fields, in the given order, names and values
    // percent-encoded by libcurl.
    static std::string EncodeForm(const FormFields& fields);

    // POSTs the fields as a form. The callback is bound weakly to `owner`: when the owner is gone
    // by the time the request completes, the callback is skipped.
    void PostForm(const std::string& url, const FormFields& fields, std::weak_ptr<const void> owner,
                  Callback callback);
    // As above, with a callback that is always run.
    void PostForm(const std::string& url, const FormFields& fields, Callback callback);

    // GETs an image; the body holds its bytes and contentType what the server said it is.
    void GetImage(const std::string& url, std::weak_ptr<const void> owner, Callback callback);
    void GetImage(const std::string& url, Callback callback);

    // Advances the transfers and runs the callbacks of those that have finished.
    void Pump();

    // Requests started and not yet completed.
    std::size_t Pending() const;

private:
    struct Request;
    void Start(std::unique_ptr<Request> request);
    static void Finish(Request& request, HttpResult result);

    std::thread preload_;
    void* multi_ = nullptr; // made with the first request
    std::vector<std::unique_ptr<Request>> active_;
    std::vector<std::unique_ptr<Request>> failedAtStart_;
};

} // namespace Host
