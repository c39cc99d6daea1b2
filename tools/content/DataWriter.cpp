/*
 * Puts files into the output tree and clears out those that are no longer produced. Both Write
 * overloads go through WriteBytes, which records each path once its file is in place. Finish must
 * come after the last Write, since it compares that record with the previous manifest and deletes
 * what is missing from it.
 */
#include "tools/content/DataWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools {

namespace fs = std::filesystem;

bool DataWriter::Write(const std::string& path, const std::string& bytes)
{
    return WriteBytes(path, bytes.data(), bytes.size());
}

bool DataWriter::Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteBytes(path, bytes.data(), bytes.size());
}

bool DataWriter::WriteBytes(const std::string& path, const void* data, size_t size)
{
    fs::path full = fs::path(m_root) / path;
    std::error_code ec;
    // The result is not looked at here: if the folder is missing, opening the temporary file fails
    // and reports the error.
    fs::create_directories(full.parent_path(), ec);
    // The process id keeps two builds of one tree from writing the same temporary file.
    fs::path temp = full;
    temp += ".tmp" + std::to_string(::getpid());
    {
        // The inner scope closes the stream, and so flushes it, before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            m_error = "cannot write " + temp.string();
            return false;
        }
    }
    // The temporary file lies in the target's own folder, so the rename stays on one file system
    // and replaces an existing file in one step.
    fs::rename(temp, full, ec);
    if (ec) {
        m_error = "cannot rename " + temp.string() + ": " + ec.message();
        return false;
    }
    m_written.push_back(path);
    return true;
}

bool DataWriter::Finish()
{
    // Copied before the manifest itself is written, so the manifest does not list itself. Sorting
    // is what the binary search below needs, and it keeps the manifest's order independent of the
    // write order.
    std::vector<std::string> now = m_written;
    std::sort(now.begin(), now.end());
    fs::path manifest = fs::path(m_root) / ".manifest";
    std::ifstream old(manifest);
    std::string line;
    while (std::getline(old, line)) {
        // Only plain relative paths inside the tree are ever removed.
        if (line.empty() || line[0] == '/' || line.find("..") != std::string::npos) continue;
        if (std::binary_search(now.begin(), now.end(), line)) continue;
        std::error_code ec;
        fs::path stale = fs::path(m_root) / line;
        fs::remove(stale, ec);
        // Folders the stale file leaves empty go too, up to the root.
        for (fs::path dir = stale.parent_path(); dir != fs::path(m_root) && fs::is_empty(dir, ec);
             dir = dir.parent_path())
            fs::remove(dir, ec);
    }
    std::ostringstream text;
    for (const auto& p : now) text << p << "\n";
    bool ok = WriteBytes(".manifest", text.str().data(), text.str().size());
    m_written.pop_back();
    return ok;
}

}  // namespace tools
