#pragma once
// A folder of the fuzzer process's own for the readers that open files by path: made once,
// in memory (/dev/shm) where there is one, so each input's writes and fsyncs cost no disk;
// under $TMPDIR or /tmp otherwise. Gone at a normal exit; a crash leaves it for a look.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fw::fuzz {

class FuzzFolder {
public:
    explicit FuzzFolder(const std::string& name)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
        std::string pattern = base + "/breeze-fuzz-" + name + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~FuzzFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The input as a file; a folder that cannot be written is the machine's fault, not the reader's.
inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0)
        std::abort();
}

}  // namespace fw::fuzz
