#include "platform/FwKeyValueFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fw {

namespace {

// Longer lines are not the game's: one is damage, not a value.
constexpr size_t kLongestLine = 4096;

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool KeyIsWord(const std::string& key)
{
    if (key.empty()) return false;
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'))
            return false;
    return true;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool FwParseKeyValue(const std::string& line, std::string& key, std::string& value)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return KeyIsWord(key) && value.find('\0') == std::string::npos;
}

void FwKeyValueFile::Load(const std::string& path, std::vector<std::string>& problems)
{
    m_entries.clear();
    m_lines.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    if (std::filesystem::is_directory(path, ec)) {
        problems.push_back(path + ":0: a folder, not a file");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(path + ":0: cannot be read");
        return;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        std::string key, value;
        if (text.size() > kLongestLine || !FwParseKeyValue(text, key, value)) {
            problems.push_back(path + ":" + std::to_string(number) + ": not a key = value line");
            continue;
        }
        if (Get(key))
            problems.push_back(path + ":" + std::to_string(number) + ": " + key +
                               " again; the last one counts");
        Set(key, value);
        m_lines[Find(key)] = number;
    }
}

size_t FwKeyValueFile::Find(const std::string& key) const
{
    size_t i = 0;
    while (i < m_entries.size() && m_entries[i].first != key) ++i;
    return i;
}

int FwKeyValueFile::LineOf(const std::string& key) const
{
    const size_t i = Find(key);
    return i < m_lines.size() ? m_lines[i] : 0;
}

const std::string* FwKeyValueFile::Get(const std::string& key) const
{
    const size_t i = Find(key);
    return i < m_entries.size() ? &m_entries[i].second : nullptr;
}

void FwKeyValueFile::Set(const std::string& key, const std::string& value)
{
    const size_t i = Find(key);
    if (i < m_entries.size()) {
        m_entries[i].second = value;
        return;
    }
    m_entries.emplace_back(key, value);
    m_lines.push_back(0);
}

bool FwWriteFileAtomically(const std::string& path, const std::string& text)
{
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool FwKeyValueFile::Save(const std::string& path, const std::string& header) const
{
    std::ostringstream text;
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) text << "# " << line << "\n";
    for (const auto& [k, v] : m_entries) text << k << " = " << v << "\n";

    return FwWriteFileAtomically(path, text.str());
}

}  // namespace fw
