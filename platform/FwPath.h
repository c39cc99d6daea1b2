#pragma once
// Every file the game opens goes through FwResolvePath. The data names files in
// mixed case ("Fan/Fan.gltf" and "Fan/fan.gltf" mean one file), and Linux file
// names are case-sensitive, so a path that does not exist as written is looked
// up again one component at a time, ignoring ASCII case.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fw {

namespace path_detail {

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

inline bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

inline std::string Join(const std::string& folder, std::string_view name)
{
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// The entry of folder whose name matches name without regard to case. Of several
// matches the smallest name wins, so the answer does not depend on directory order.
inline bool FindEntry(const std::string& folder, std::string_view name, std::string& found)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    if (ec) return false;
    bool any = false;
    for (const auto& entry : it) {
        std::string entryName = entry.path().filename().string();
        if (!EqualsIgnoringCase(entryName, name)) continue;
        if (!any || entryName < found) found = entryName;
        any = true;
    }
    return any;
}

}  // namespace path_detail

// The folder the game's "Data/..." paths are read from; empty means ./Data. Set once at
// start-up (--data), before anything is loaded.
inline std::string& FwDataFolder()
{
    static std::string folder;
    return folder;
}

// "Data/x" becomes "<data folder>/x" when a data folder is set; other paths stay as written.
inline std::string FwMapDataPath(const std::string& path)
{
    const std::string& folder = FwDataFolder();
    if (folder.empty()) return path;
    if (path == "Data") return folder;
    if (path.compare(0, 5, "Data/") != 0) return path;
    return path_detail::Join(folder, std::string_view(path).substr(5));
}

// The path as written when it exists; otherwise the existing path that matches it
// component by component without regard to case; otherwise the path unchanged.
// The game's own "Data/..." paths are first moved to the data folder.
inline std::string FwResolvePath(const std::string& asked)
{
    using namespace path_detail;
    const std::string path = FwMapDataPath(asked);
    if (path.empty() || Exists(path)) return path;
    std::string resolved = path.front() == '/' ? "/" : "";
    size_t start = resolved.size();
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view part(path.data() + start, end - start);
        start = end + 1;
        if (part.empty() || part == "." || part == "..") {
            if (!part.empty()) resolved = Join(resolved, part);
            continue;
        }
        std::string candidate = Join(resolved, part);
        if (!Exists(candidate)) {
            std::string entry;
            if (!FindEntry(resolved, part, entry)) return path;
            candidate = Join(resolved, entry);
        }
        resolved = candidate;
    }
    return resolved;
}

inline std::FILE* FwOpenFile(const std::string& path, const char* mode)
{
    return std::fopen(FwResolvePath(path).c_str(), mode);
}

// Reads a whole regular file. False for a missing file or a folder.
inline bool FwReadWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    out.clear();
    std::string resolved = FwResolvePath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resolved, ec)) return false;
    std::FILE* file = std::fopen(resolved.c_str(), "rb");
    if (!file) return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

}  // namespace fw
