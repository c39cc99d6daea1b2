/*
 * Reads and writes small text files of keys and values, keeping the keys in the order they were
 * first read or set. Loading goes from a bounded read of the whole file through a line-by-line
 * parse into three members that must stay in step: the entries, the line each came from, and a map
 * from key to place. Saving turns the entries back into text and renames a finished temporary file
 * over the old one. Neither loading nor saving takes the folder lock, so a caller that reads,
 * merges and writes has to hold it across those steps.
 */
#include "platform/FwKeyValueFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

namespace fw {

namespace {

// Carriage returns count as blanks, so a file with CRLF line ends reads the same as one with LF.
// Text of blanks alone gives an empty string.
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
    // One write may take just part of the text, so each round goes on from what is done: if 6 of
    // 10 bytes went out, the next write offers 4 from offset 6.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could turn forever without getting on.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a path names once its symlinks are followed (a link's target may not exist yet).
std::filesystem::path FollowLinks(std::filesystem::path path)
{
    std::error_code ec;
    // The hop limit ends a circle of links, which would otherwise be followed without end.
    for (int hops = 0; hops < 16 && std::filesystem::is_symlink(path, ec); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        // A relative target is meant from the folder of the link, not from the working folder.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

void SyncFolder(const std::filesystem::path& folder)
{
    // A bare file name has an empty parent path; its folder is the working one.
    const std::string name = folder.empty() ? "." : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a folder; the rename stands either way.
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FwReadResult FwReadPlainFile(const std::string& path, size_t mostBytes, std::string& text,
                             std::string& why)
{
    text.clear();
    // Without blocking, so a FIFO or a device in the file's place cannot stall the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return FwReadResult::Missing;
        why = errno == EISDIR ? "a folder, not a file" : "cannot be read";
        return FwReadResult::Refused;
    }
    // The checks ask the open descriptor, not the path, so the file checked is the one read even
    // if the path is replaced meanwhile. Opening a folder for reading can succeed, which is why it
    // is looked for here as well.
    struct stat st {};
    FwReadResult result = FwReadResult::Refused;
    if (::fstat(fd, &st) != 0)
        why = "cannot be read";
    else if (S_ISDIR(st.st_mode))
        why = "a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        why = "not a plain file";
    else if (static_cast<unsigned long long>(st.st_size) > mostBytes)
        why = "larger than " + std::to_string(mostBytes) + " bytes";
    else
        result = FwReadResult::Read;
    // The file may grow while it is read: no more than the bound is taken.
    char buffer[65536];
    while (result == FwReadResult::Read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot be read";
            result = FwReadResult::Refused;
        } else if (n == 0) {
            // End of file with the result still Read; an empty file is thus read successfully as
            // empty text.
            break;
        } else if (text.size() + static_cast<size_t>(n) > mostBytes) {
            why = "larger than " + std::to_string(mostBytes) + " bytes";
            result = FwReadResult::Refused;
        } else {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // A read that fails midway hands back no partial text.
    if (result != FwReadResult::Read) text.clear();
    return result;
}

bool FwParseKeyValue(const std::string& line, std::string& key, std::string& value)
{
    // The first equals sign splits the line, so "a = b = c" gives the key "a" and the value "b =
    // c". Once there is a sign, key and value are overwritten even when the result is false.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return KeyIsWord(key) && value.find('\0') == std::string::npos;
}

void FwKeyValueFile::Load(const std::string& path, std::vector<std::string>& problems)
{
    // A missing or refused file is still parsed as empty text, because Parse is what clears the
    // entries of an earlier load.
    std::string text, why;
    switch (FwReadPlainFile(path, kMostKeyFileBytes, text, why)) {
        case FwReadResult::Missing:
            Parse("", path, problems);
            return;
        case FwReadResult::Refused:
            Parse("", path, problems);
            problems.push_back(path + ":0: " + why);
            return;
        case FwReadResult::Read:
            Parse(text, path, problems);
            return;
    }
}

void FwKeyValueFile::Parse(const std::string& text, const std::string& path,
                           std::vector<std::string>& problems)
{
    m_entries.clear();
    m_lines.clear();
    m_index.clear();
    size_t named = 0, unnamed = 0;
    // The first kMostProblems are named and the rest just counted: 23 problems give 20 lines and a
    // count of 3.
    const auto problem = [&](int number, const std::string& what) {
        if (named++ < kMostProblems)
            problems.push_back(path + ":" + std::to_string(number) + ": " + what);
        else
            ++unnamed;
    };
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts. In "a=1\nb=2" the second line runs from 4 to
        // 7, then start becomes 8, past the size, and the loop ends.
        if (end == std::string::npos) end = text.size();
        const size_t length = end - start;
        const size_t from = start;
        start = end + 1;
        // The length is checked before the line is copied, and includes the blanks Trim would
        // drop.
        if (length > kLongestKeyLine) {
            problem(number, "not a key = value line");
            continue;
        }
        const std::string line = Trim(text.substr(from, length));
        if (line.empty() || line[0] == '#') continue;
        std::string key, value;
        if (!FwParseKeyValue(line, key, value)) {
            problem(number, "not a key = value line");
            continue;
        }
        // A repeated key needs no new place, so it is tested before the limit and still updates
        // its value when the file is full.
        if (Get(key)) {
            problem(number, key + " again; the last one counts");
        } else if (m_entries.size() >= kMostKeys) {
            problem(number, "more than " + std::to_string(kMostKeys) +
                                " keys; this one and the rest are left out");
            break;
        }
        Set(key, value);
        m_lines[Find(key)] = number;
    }
    if (unnamed > 0)
        problems.push_back(path + ": " + std::to_string(unnamed) + " more lines could not be read");
}

size_t FwKeyValueFile::Find(const std::string& key) const
{
    const auto it = m_index.find(key);
    return it == m_index.end() ? m_entries.size() : it->second;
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
    // The size before the entry is added is the new entry's place, so the index goes first.
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, value);
    m_lines.push_back(0);
}

void FwKeyValueFile::Remove(const std::string& key)
{
    const size_t i = Find(key);
    if (i >= m_entries.size()) return;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
    m_index.erase(key);
    // Entries behind the erased one moved up by one. With a, b, c at 0, 1, 2, removing b must turn
    // c's place from 2 into 1.
    for (auto& [k, place] : m_index)
        if (place > i) --place;
}

bool FwWriteFileAtomically(const std::string& path, const std::string& text)
{
    std::error_code ec;
    const std::filesystem::path target = FollowLinks(path);
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // A name of its own, so games saving at once never write into each other's file.
    std::string temporary = target.string() + ".XXXXXX";
    // mkstemp fills in the X's within the string itself, so temporary names the real file from
    // here on. It lies beside the target because a rename cannot cross file systems.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    struct stat st {};
    // mkstemp makes the file private to its owner; the target's own permissions are carried over,
    // or 0644 is used for a new file.
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // Close stands first so the descriptor is released even after a failed write, and the rename
    // is reached just when everything before it worked.
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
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

void FwReportProblems(std::vector<std::string> problems, const std::string& path)
{
    // "path:N: ..." by N; lines that name no line come last.
    const auto line = [&](const std::string& p) {
        const size_t at = path.size() + 1;
        // A digit must follow the colon, so "path: 3 more lines ..." with its space sorts to the
        // end, while "path:0:" for the whole file comes first.
        if (p.compare(0, at, path + ":") != 0 || !std::isdigit(static_cast<unsigned char>(p[at])))
            return std::numeric_limits<long>::max();
        return std::strtol(p.c_str() + at, nullptr, 10);
    };
    // A stable sort keeps problems of the same line in the order they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const std::string& a, const std::string& b) { return line(a) < line(b); });
    for (size_t i = 0; i < problems.size() && i < kMostProblems; ++i)
        std::fprintf(stderr, "breeze-rig: %s\n", problems[i].c_str());
    if (problems.size() > kMostProblems)
        std::fprintf(stderr, "breeze-rig: %s: %zu more problems\n", path.c_str(),
                     problems.size() - kMostProblems);
}

FwFolderLock::FwFolderLock(const std::string& folder)
{
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The lock belongs to the open file, so it is closed on exec; a program started from here
    // would otherwise keep holding it.
    m_fd = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return;
    // A signal can interrupt the wait, which then starts again; another error ends the loop
    // without the lock.
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FwFolderLock::~FwFolderLock()
{
    // Closing the file lets the lock go.
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace fw
