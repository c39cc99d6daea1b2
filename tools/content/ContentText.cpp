/*
 * Reads a file of one entry a line, its first word as key and the rest as text, into a map for Get
 * to search.
 */
#include "tools/content/ContentText.h"

#include <fstream>
#include <sstream>

namespace tools {

bool ContentText::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') continue;
        std::string text;
        std::getline(words >> std::ws, text);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
        // A repeated key takes the later text. A key alone on its line gets an empty text, which
        // Get returns as such.
        m_entries[key] = text;
    }
    return true;
}

std::string ContentText::Get(const std::string& key) const
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? key : it->second;
}

}  // namespace tools
