#include "platform/FwHttp.h"

namespace fw {

bool FwSplitUrl(const std::string& url, std::string& origin, std::string& path)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string name = url.substr(0, scheme);
    if (name != "http" && name != "https") return false;
    const size_t slash = url.find('/', scheme + 3);
    origin = url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
    if (origin.size() <= scheme + 3) return false;
    // Spaces or control characters in an address are a typing slip, never a server.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace fw
