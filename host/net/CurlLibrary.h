#pragma once

#include <curl/curl.h>

namespace Host {

// libcurl, loaded at run time rather than linked: with its dependencies it is a good part of what the
// dynamic loader maps before main, and nothing needs it until the first request. The functions the
// HTTP client calls, as pointers into the loaded library.
struct CurlApi {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_escape) easy_escape;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_free) free;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
};

// The library, loaded and globally initialised on the first call (any thread; a call made meanwhile
// waits for it); nullptr when it cannot be loaded, the reason in the log once.
const CurlApi* Curl();
// Whether the first call of Curl has returned (the library is loaded, or known not to load).
bool CurlLoadTried();

} // namespace Host
