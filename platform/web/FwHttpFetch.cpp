// The page's requests: the browser's fetch, answered between frames.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/FwHttp.h"

namespace fw {

namespace {

// Owns the memory a fetch in flight points into: the request body, the header strings and the
// pointer list over them. Each sits behind a unique_ptr, so the addresses hold until Done erases
// the entry.
struct Pending {
    FwHttpRequest request;
    std::vector<std::string> headers;
    std::vector<const char*> headerPointers;
};

uint64_t g_last = 0;
bool g_stopped = false;
std::map<uint64_t, std::unique_ptr<Pending>> g_pending;
std::map<uint64_t, FwHttpAnswer> g_done;

int RetryAfter(emscripten_fetch_t* fetch)
{
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0 || length > 65536) return -1;
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    // Header names may come in any letter case, so the whole text is lowered before the search.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    const size_t at = text.find("retry-after:");
    if (at == std::string::npos) return -1;
    const long seconds = std::strtol(text.c_str() + at + 12, nullptr, 10);
    // Capped at one day: 90000 becomes 86400.
    return seconds >= 0 ? static_cast<int>(std::min(seconds, 86400L)) : -1;
}

// Serves success and failure alike, so a 404 still reaches the caller with its status. Status 0 or
// a body over mostBytes leaves the answer as constructed, and the caller still receives it.
void Done(emscripten_fetch_t* fetch)
{
    const uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fetch->userData));
    const auto it = g_pending.find(id);
    if (it != g_pending.end()) {
        FwHttpAnswer answer;
        const size_t bytes = static_cast<size_t>(fetch->numBytes);
        if (fetch->status != 0 && bytes <= it->second->request.mostBytes) {
            answer.status = fetch->status;
            answer.body.assign(fetch->data, bytes);
            answer.retryAfter = RetryAfter(fetch);
        }
        g_pending.erase(it);
        if (!g_stopped) g_done[id] = std::move(answer);
    }
    emscripten_fetch_close(fetch);
}

}  // namespace

uint64_t FwHttpStart(FwHttpRequest request)
{
    const uint64_t id = ++g_last;
    if (g_stopped) {
        // Nothing is sent after shutdown, but a blank answer is stored so that polling this id
        // still ends.
        g_done[id] = {};
        return id;
    }
    auto pending = std::make_unique<Pending>();
    pending->request = std::move(request);
    const FwHttpRequest& r = pending->request;
    if (!r.bearer.empty()) pending->headers = {"Authorization", "Bearer " + r.bearer};
    if (!r.contentType.empty()) {
        pending->headers.push_back("Content-Type");
        pending->headers.push_back(r.contentType);
    }
    // Pointers are taken once the list is complete, since growing it could move the strings. The
    // fetch reads name, value pairs up to the null.
    for (const std::string& h : pending->headers) pending->headerPointers.push_back(h.c_str());
    pending->headerPointers.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = Done;
    attr.onerror = Done;
    attr.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    attr.requestHeaders = pending->headerPointers.data();
    attr.timeoutMSecs = 20000;
    if (!r.body.empty()) {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    const std::string url = r.url;
    // Stored before the fetch starts, so Done can find the id whenever it runs.
    g_pending[id] = std::move(pending);
    emscripten_fetch(&attr, url.c_str());
    return id;
}

// Hands an answer out once; a second poll for the same id returns false.
bool FwHttpPoll(uint64_t id, FwHttpAnswer& answer)
{
    const auto it = g_done.find(id);
    if (it == g_done.end()) return false;
    answer = std::move(it->second);
    g_done.erase(it);
    return true;
}

int FwHttpInFlight() { return static_cast<int>(g_pending.size()); }

// Running fetches are not cancelled: they count as in flight until Done removes them and drops
// their answers.
void FwHttpShutdown()
{
    g_stopped = true;
    g_done.clear();
}

}  // namespace fw
