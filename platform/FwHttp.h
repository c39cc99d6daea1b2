#pragma once
// Requests to a web server that never hold up a frame: a request is started, and its answer
// is asked for on later frames. On the desktop a worker thread makes them one after another;
// in a browser the page's fetch does. What comes back is outside input: an answer larger than
// the request allows is dropped as if the server had not answered.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fw {

struct FwHttpRequest {
    std::string method = "GET";
    std::string url;  // "http://host:port/path?query"
    std::string body;
    std::string contentType;
    std::string bearer;  // sent as "Authorization: Bearer ..." when not empty; never logged
    size_t mostBytes = 1 << 20;
};

struct FwHttpAnswer {
    int status = 0;  // 0: no answer (unreachable, timed out, refused, too large)
    std::string body;
    int retryAfter = -1;  // seconds, when the answer said so
};

// Starts a request; its id is never 0.
uint64_t FwHttpStart(FwHttpRequest request);
// True once the answer of id is in: it is handed over and forgotten.
bool FwHttpPoll(uint64_t id, FwHttpAnswer& answer);
// Requests started and not yet answered.
int FwHttpInFlight();
// Gives up on every request (the game is closing); none is answered after.
void FwHttpShutdown();

// "http://host:port" of a url ("" when it is not an http or https url), and the rest ("/v1/x").
bool FwSplitUrl(const std::string& url, std::string& origin, std::string& path);

}  // namespace fw
