/*
 * Opens libcurl with dlopen and resolves the functions the HTTP client needs into one static
 * table. Curl runs Load under a once flag, so concurrent first callers wait for the same attempt,
 * and a failed attempt is not repeated. CurlLoadTried reads a separate atomic, so a caller can ask
 * whether that attempt is over without waiting for it.
 */
#include "host/net/CurlLibrary.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace Host {
namespace {

// libcurl's soname has been 4 since 2006.
constexpr const char* kSoname = "libcurl.so.4";

// F is the exact function pointer type of the field, taken from curl.h. Load chains the calls with
// &&, so the search stops at the first missing name and one missing name is logged.
template <typename F>
bool Find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (out == nullptr)
        std::fprintf(stderr, "http: %s has no %s\n", kSoname, name);
    return out != nullptr;
}

const CurlApi* Load() {
    // RTLD_NOW makes unresolved dependencies fail here rather than at a later call.
    void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "http: cannot load %s (%s); requests fail\n", kSoname, dlerror());
        return nullptr;
    }
    static CurlApi api;
    decltype(&curl_global_init) globalInit = nullptr;
    const bool found =
        Find(library, "curl_global_init", globalInit) && Find(library, "curl_easy_init", api.easy_init) &&
        Find(library, "curl_easy_cleanup", api.easy_cleanup) && Find(library, "curl_easy_setopt", api.easy_setopt) &&
        Find(library, "curl_easy_getinfo", api.easy_getinfo) && Find(library, "curl_easy_escape", api.easy_escape) &&
        Find(library, "curl_easy_strerror", api.easy_strerror) && Find(library, "curl_free", api.free) &&
        Find(library, "curl_slist_append", api.slist_append) &&
        Find(library, "curl_slist_free_all", api.slist_free_all) && Find(library, "curl_multi_init", api.multi_init) &&
        Find(library, "curl_multi_cleanup", api.multi_cleanup) &&
        Find(library, "curl_multi_add_handle", api.multi_add_handle) &&
        Find(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
        Find(library, "curl_multi_perform", api.multi_perform) &&
        Find(library, "curl_multi_info_read", api.multi_info_read);
    if (!found || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // The library stays loaded (unloading a half-initialised libcurl is not safe).
        return nullptr;
    }
    return &api;
}

std::atomic<bool> tried{false};

} // namespace

const CurlApi* Curl() {
    static std::once_flag once;
    static const CurlApi* api = nullptr;
    std::call_once(once, [] {
        // The result is stored before the flag is raised.
        api = Load();
        tried.store(true, std::memory_order_release);
    });
    return api;
}

bool CurlLoadTried() {
    return tried.load(std::memory_order_acquire);
}

} // namespace Host
