/*
 * Runs HTTP transfers on one thread without blocking for the network: the public calls build a
 * Request and pass it to Start, which puts it in active_ or, when it cannot begin, in
 * failedAtStart_. Pump drives libcurl, takes finished requests out of both lists and reports each
 * through Finish. The lists have no lock, so requests and Pump belong on the same thread; the
 * preload thread touches nothing but the libcurl loader.
 */
#include "host/net/HttpClient.h"

#include "host/net/CurlLibrary.h"

#include <algorithm>
#include <cctype>

namespace Host {

namespace {

bool HasHttpScheme(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const std::string p(prefix);
        // std::equal reads as many characters from url as the prefix has, so a shorter url must be
        // turned away first.
        if (url.size() < p.size()) {
            return false;
        }
        return std::equal(p.begin(), p.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

// One transfer and everything libcurl points at while it runs. Start hands libcurl raw pointers to
// this object, its error buffer and its post body, so it is held by unique_ptr and keeps its
// address when the lists grow or it moves between them.
struct HttpClient::Request {
    CURL* easy = nullptr;
    std::string url;
    std::string postBody;
    curl_slist* headers = nullptr;
    // An empty weak_ptr also counts as expired, so this flag tells a request made without an owner
    // from one whose owner has gone.
    bool hasOwner = false;
    std::weak_ptr<const void> owner;
    Callback callback;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string startError;
    bool isGet = false;

    // The transfer still refers to the header list, so it is cleaned up first. By then it must be
    // out of the multi handle.
    ~Request() {
        // A transfer or header list exists only once the library is loaded.
        if (easy != nullptr) {
            Curl()->easy_cleanup(easy);
        }
        if (headers != nullptr) {
            Curl()->slist_free_all(headers);
        }
    }
};

// The first client loads libcurl on a thread of its own while the program starts; the first request waits
// for it only if it is not done by then. Later clients find it loaded.
HttpClient::HttpClient() {
    if (!CurlLoadTried()) {
        preload_ = std::thread([] { Curl(); });
    }
}

HttpClient::~HttpClient() {
    // A std::thread destroyed while joinable ends the program, so this waits even if libcurl is
    // still loading.
    if (preload_.joinable()) {
        preload_.join();
    }
    if (multi_ == nullptr) {
        return;
    }
    const CurlApi& curl = *Curl();
    auto* multi = static_cast<CURLM*>(multi_);
    // libcurl wants this order: take each transfer out of the multi handle, clean the transfers up
    // (clear does it through the Request destructor), then clean up the multi handle. Callbacks of
    // unfinished requests are not run.
    for (auto& request : active_) {
        curl.multi_remove_handle(multi, request->easy);
    }
    active_.clear();
    curl.multi_cleanup(multi);
}

// The fields ("a", "1 2") and ("b", "") give "a=1%202&b=". Returns an empty string when libcurl is
// unavailable; it may wait for the library to load.
std::string HttpClient::EncodeForm(const FormFields& fields) {
    const CurlApi* curl = Curl();
    CURL* easy = curl != nullptr ? curl->easy_init() : nullptr;
    if (easy == nullptr) {
        return {};
    }
    std::string out;
    auto escape = [curl, easy](const std::string& text) {
        char* escaped = curl->easy_escape(easy, text.data(), static_cast<int>(text.size()));
        std::string result = escaped != nullptr ? escaped : "";
        // The escaped text is libcurl's allocation and must go back through its own free, which
        // accepts null.
        curl->free(escaped);
        return result;
    };
    for (const auto& [name, value] : fields) {
        // After the first field out holds at least "=", so the separator is right even when a name
        // and value are both empty.
        if (!out.empty()) {
            out += '&';
        }
        out += escape(name);
        out += '=';
        out += escape(value);
    }
    curl->easy_cleanup(easy);
    return out;
}

void HttpClient::PostForm(const std::string& url, const FormFields& fields, std::weak_ptr<const void> owner,
                          Callback callback) {
    auto request = std::make_unique<Request>();
    request->url = url;
    request->postBody = EncodeForm(fields);
    request->hasOwner = true;
    request->owner = std::move(owner);
    request->callback = std::move(callback);
    Start(std::move(request));
}

void HttpClient::PostForm(const std::string& url, const FormFields& fields, Callback callback) {
    auto request = std::make_unique<Request>();
    request->url = url;
    request->postBody = EncodeForm(fields);
    request->callback = std::move(callback);
    Start(std::move(request));
}

void HttpClient::GetImage(const std::string& url, std::weak_ptr<const void> owner, Callback callback) {
    auto request = std::make_unique<Request>();
    request->url = url;
    request->isGet = true;
    request->hasOwner = true;
    request->owner = std::move(owner);
    request->callback = std::move(callback);
    Start(std::move(request));
}

void HttpClient::GetImage(const std::string& url, Callback callback) {
    auto request = std::make_unique<Request>();
    request->url = url;
    request->isGet = true;
    request->callback = std::move(callback);
    Start(std::move(request));
}

// Takes ownership and files the request in one of the two lists. Failures are queued rather than
// reported here, which keeps callbacks out of the starting call. The scheme is checked first, so a
// refused URL does not wait for libcurl to load.
void HttpClient::Start(std::unique_ptr<Request> request) {
    if (!HasHttpScheme(request->url)) {
        request->startError = "unsupported URL scheme (only http and https)";
        failedAtStart_.push_back(std::move(request));
        return;
    }
    const CurlApi* curl = Curl();
    if (curl == nullptr) {
        request->startError = "cannot load libcurl";
        failedAtStart_.push_back(std::move(request));
        return;
    }
    // One multi handle serves all requests of this client. If it could not be made, the next
    // request tries again.
    if (multi_ == nullptr) {
        multi_ = curl->multi_init();
    }
    request->easy = curl->easy_init();
    if (request->easy == nullptr || multi_ == nullptr) {
        request->startError = "cannot create an HTTP transfer";
        failedAtStart_.push_back(std::move(request));
        return;
    }
    CURL* easy = request->easy;
    using WriteFn = size_t (*)(char*, size_t, size_t, void*);
    // Returning fewer bytes than offered makes libcurl end the transfer with a general write
    // error, so tooLarge records the real cause for Pump. A body of exactly 2,097,152 bytes is
    // accepted; one byte more is refused.
    WriteFn write = [](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* target = static_cast<Request*>(user);
        const size_t n = size * count;
        if (target->body.size() + n > kMaxBodyBytes) {
            target->tooLarge = true;
            return 0; // aborts the transfer
        }
        target->body.append(data, n);
        return n;
    };
    curl->easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Following redirects is not switched on, so a 302 reply is not pursued and Pump reports it as
    // "HTTP 302".
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    // This rejects a reply whose announced size is over the limit; the write function catches
    // those that announce none.
    curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    // Keeps libcurl from using signals for time-outs, which do not mix with threads.
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorText);
    curl->easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    if (!request->isGet) {
        request->headers = curl->slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
        // The explicit size lets the body hold zero bytes. libcurl does not copy the body, so
        // postBody must stay unchanged until the transfer ends.
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request->postBody.size()));
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, request->postBody.c_str());
    } else {
        curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (curl->multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        request->startError = "cannot start an HTTP transfer";
        failedAtStart_.push_back(std::move(request));
        return;
    }
    active_.push_back(std::move(request));
}

// Drops the result silently when there is no callback or the owner has gone.
void HttpClient::Finish(Request& request, HttpResult result) {
    if (!request.callback) {
        return;
    }
    if (request.hasOwner && request.owner.expired()) {
        return;
    }
    request.callback(result);
}

void HttpClient::Pump() {
    // Requests refused at start complete here, on the frame after they were made.
    auto refused = std::move(failedAtStart_);
    // The list is emptied before any callback runs, so a callback that makes another refused
    // request queues it for the next Pump.
    failedAtStart_.clear();
    for (auto& request : refused) {
        HttpResult result;
        result.error = request->startError;
        Finish(*request, std::move(result));
    }
    if (active_.empty()) {
        return;
    }
    // A request gets into active_ only after the library and the multi handle exist, so neither
    // needs checking here.
    const CurlApi& curl = *Curl();
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl.multi_perform(multi, &running);
    std::vector<std::unique_ptr<Request>> done;
    std::vector<CURLcode> codes;
    int left = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message is invalid once its handle is removed, so the handle and code are copied out
        // first.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        curl.multi_remove_handle(multi, easy);
        auto it =
            std::find_if(active_.begin(), active_.end(), [easy](const auto& r) { return r->easy == easy; });
        if (it == active_.end()) {
            continue;
        }
        // done and codes grow together, so index i means the same request in both.
        done.push_back(std::move(*it));
        active_.erase(it);
        codes.push_back(code);
    }
    // Callbacks run after the bookkeeping, so one may start a new request.
    for (std::size_t i = 0; i < done.size(); ++i) {
        Request& request = *done[i];
        HttpResult result;
        // The transfer has left the multi handle but lives in done until Pump returns, so it can
        // still be queried. Without a reply the status is 0.
        curl.easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &result.status);
        if (codes[i] != CURLE_OK) {
            // Size comes first, because an aborted write also fills errorText with a less useful
            // message. After that libcurl's detailed text is preferred to the generic one for the
            // code.
            if (request.tooLarge || codes[i] == CURLE_FILESIZE_EXCEEDED) {
                result.error = "response body larger than 2 MiB";
            } else if (request.errorText[0] != '\0') {
                result.error = request.errorText;
            } else {
                result.error = curl.easy_strerror(codes[i]);
            }
        } else if (result.status < 200 || result.status > 299) {
            result.error = "HTTP " + std::to_string(result.status);
        } else {
            result.ok = true;
            char* type = nullptr;
            if (curl.easy_getinfo(request.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK &&
                type != nullptr) {
                // The string belongs to the transfer, so it is copied before the transfer is
                // cleaned up.
                result.contentType = type;
            }
            result.body = std::move(request.body);
        }
        Finish(request, std::move(result));
    }
}

std::size_t HttpClient::Pending() const {
    // Requests whose callbacks Pump is running have already left both lists and are not counted.
    return active_.size() + failedAtStart_.size();
}

} // namespace Host
