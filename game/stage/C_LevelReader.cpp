/*
 * Turns the text of level files into numbers, records and names. Files of repeated records go
 * through ReadRecords, which trims what ReadNumbers found to whole records, while single values go
 * through ReadSingle, which insists on an exact count. Both rest on NextWord, which eats the text
 * word by word, and ToNumber, which accepts or refuses a word. Whatever is dropped, clamped or
 * refused adds a line to the caller's warnings, and the caller still gets a usable result.
 */
#include "game/stage/C_LevelReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/FwPath.h"

namespace fw {

namespace {

// A fan record is x, y, z, length, yaw and pitch, in that order.
constexpr int kFanFields = 6;
constexpr int kSwitchFields = 4;
constexpr int kWindSwitchFields = 3;

// The fixed set keeps the result independent of the locale, and a negative char can be passed,
// which std::isspace does not allow.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Files saved by Windows editors may start with a byte order mark.
std::string_view SkipByteOrderMark(std::string_view text)
{
    // Left in place, the mark would stick to the first word, and ToNumber would refuse it. For a
    // text shorter than three bytes substr returns what there is, so the comparison just fails.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// The next white-space separated word; empty at the end.
std::string_view NextWord(std::string_view& text)
{
    size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) ++start;
    size_t end = start;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    std::string_view word = text.substr(start, end - start);
    // The caller's view moves past the word: " 12 5" returns "12" and leaves " 5". The word points
    // into the same characters, so it lives only as long as they do.
    text.remove_prefix(end);
    return word;
}

// The whole word must be a finite number: "3.9abc", "nan" and "1e99" are not.
bool ToNumber(std::string_view word, float& value)
{
    // One leading plus is dropped, so "+5" reads as 5. "+-5" and a lone "+" keep theirs and "++5"
    // still has one left, so the next test refuses all three.
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
    // Decimal only, as the files were always read: strtof would also take "++1" and hex.
    if (word.empty() || word[0] == '+' || word.find_first_of("xX") != std::string_view::npos)
        return false;
    // strtof rounds as from_chars does, and the browser's C++ library has no float from_chars.
    const std::string text(word);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an old error would make a good
    // number fail.
    errno = 0;
    value = std::strtof(text.c_str(), &end);
    // The end test refuses "3.9abc", where strtof stops after three characters, and a word with a
    // zero byte inside. "nan" is consumed whole without an error, so only isfinite catches it.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

// A word from a file, fit to be quoted in a warning whatever bytes it holds.
std::string Quoted(std::string_view word)
{
    std::string out = "\"";
    // A quote inside the word also becomes '?', so the quoted part of the warning ends where it
    // seems to.
    for (char c : word.substr(0, 24)) out += (c >= ' ' && c <= '~' && c != '"') ? c : '?';
    if (word.size() > 24) out += "...";
    return out + "\"";
}

// Up to `limit` numbers from the start of text; a word that is not a number stops
// the reading and is named in the warnings.
std::vector<float> ReadNumbers(std::string_view text, const char* file, size_t limit,
                               std::vector<std::string>& warnings)
{
    text = SkipByteOrderMark(text);
    std::vector<float> numbers;
    // The limit is tested before the next word is taken, so text after the last wanted number is
    // ignored: "3 north" read with a limit of 1 gives 3 and no warning.
    while (numbers.size() < limit) {
        std::string_view word = NextWord(text);
        if (word.empty()) break;
        float value = 0;
        if (!ToNumber(word, value)) {
            warnings.push_back(std::string(file) + ": " + Quoted(word) +
                               " is not a number; reading stops there");
            break;
        }
        numbers.push_back(value);
    }
    return numbers;
}

// The numbers of the complete records of a file, in file order.
std::vector<float> ReadRecords(std::string_view text, const char* file, size_t fields,
                               std::vector<std::string>& warnings)
{
    std::vector<float> numbers = ReadNumbers(text, file, SIZE_MAX, warnings);
    // Integer division rounds down: 14 numbers at 6 to a record give 2 * 6 = 12, and the last 2
    // are dropped. fields must not be 0.
    const size_t whole = numbers.size() / fields * fields;
    if (whole < numbers.size())
        warnings.push_back(std::string(file) + ": the last record has " +
                           std::to_string(numbers.size() - whole) + " of " +
                           std::to_string(fields) + " numbers and is dropped");
    numbers.resize(whole);
    return numbers;
}

// True when text holds at least `count` numbers before anything else.
bool ReadSingle(std::string_view text, const char* file, size_t count, std::vector<float>& numbers,
                std::vector<std::string>& warnings)
{
    // A bad word can cause two warnings: "1 x 3" with a count of 3 names "x" and then reports that
    // it has 1 number. On failure numbers keeps what was read before the stop.
    numbers = ReadNumbers(text, file, count, warnings);
    if (numbers.size() == count) return true;
    warnings.push_back(std::string(file) + ": needs " + std::to_string(count) +
                       (count == 1 ? " number" : " numbers") + ", has " +
                       std::to_string(numbers.size()));
    return false;
}

// Truncated towards zero like a C conversion, clamped to the wind column's flags.
int FanLength(float value, size_t fan, std::vector<std::string>& warnings)
{
    // Truncating comes before the range test, so 49.9 becomes 49 and -0.5 becomes 0 without a
    // warning, while 50 is clamped to 49 with one. Casting only after the test matters, as
    // converting a float beyond int's range is undefined.
    const float truncated = std::trunc(value);
    if (truncated >= 0 && truncated <= kMaxFanLength) return static_cast<int>(truncated);
    const int clamped = truncated < 0 ? 0 : kMaxFanLength;
    warnings.push_back("Fan.txt: fan " + std::to_string(fan) + " has length " +
                       std::to_string(value) + ", clamped to " + std::to_string(clamped));
    return clamped;
}

// Does no bounds check: at + 2 must be a valid index. Callers ensure it by reading whole records
// or exactly three numbers first.
float3 PositionAt(const std::vector<float>& numbers, size_t at)
{
    return {numbers[at], numbers[at + 1], numbers[at + 2]};
}

}  // namespace

std::vector<float> ReadLevelRecords(std::string_view text, const char* file, size_t fields,
                                    std::vector<std::string>& warnings)
{
    return ReadRecords(text, file, fields, warnings);
}

int ReadLevelCount()
{
    std::vector<std::string> warnings;
    return static_cast<int>(ReadLevelNames(warnings).size());
}

std::string ReadStageName(int number)
{
    std::vector<unsigned char> bytes;
    std::string name;
    if (FwReadWholeFile(LevelFilePath(number, "Name.txt"), bytes))
        for (unsigned char c : bytes) {
            // Only the first line counts, so a file that starts with a line break falls back to
            // "Stage N". Bytes of 127 and above are skipped, which also removes a byte order mark.
            if (c == '\n' || c == '\r') break;
            // The lettering has plain letters only; anything else is left out.
            if (c >= 32 && c < 127) name += static_cast<char>(c);
        }
    return name.empty() ? "Stage " + std::to_string(number) : name;
}

std::string LevelFilePath(int number, const char* file)
{
    return "Data/Levels/Level" + std::to_string(number) + "/" + file;
}

std::string LevelMapPath(int number)
{
    return "Data/Model/Map/Level" + std::to_string(number) + ".gltf";
}

std::string StageTitlePath(int number)
{
    return "Data/Texture/Text/Stages/Stage" + std::to_string(number) + "/Stage_Title.png";
}

std::string StagePath(int number)
{
    return "Data/Texture/Text/Stages/Stage" + std::to_string(number) + "/Stage.png";
}

std::vector<std::string> ParseLevelNames(std::string_view text)
{
    text = SkipByteOrderMark(text);
    std::vector<std::string> names;
    // Any white space separates names, so a name written as two words counts as two levels.
    for (std::string_view word = NextWord(text); !word.empty(); word = NextWord(text))
        names.emplace_back(word);
    return names;
}

std::vector<C_FanRecord> ParseFans(std::string_view text, std::vector<std::string>& warnings)
{
    const std::vector<float> n = ReadRecords(text, "Fan.txt", kFanFields, warnings);
    std::vector<C_FanRecord> fans;
    for (size_t at = 0; at < n.size(); at += kFanFields) {
        C_FanRecord fan;
        fan.position = PositionAt(n, at);
        // fans.size() is still the index of the fan being read, counted from 0, because the push
        // comes later.
        fan.length = FanLength(n[at + 3], fans.size(), warnings);
        fan.yaw = n[at + 4];
        fan.pitch = n[at + 5];
        fans.push_back(fan);
    }
    return fans;
}

std::vector<C_SwitchRecord> ParseSwitches(std::string_view text, std::vector<std::string>& warnings)
{
    const std::vector<float> n = ReadRecords(text, "Switch.txt", kSwitchFields, warnings);
    std::vector<C_SwitchRecord> switches;
    // The comparison is exact: "1" and "1.0" start on, 0.99 and 2 start off. The list of driven
    // objects stays empty until LinkByPosition fills it.
    for (size_t at = 0; at < n.size(); at += kSwitchFields)
        switches.push_back({PositionAt(n, at), n[at + 3] == 1.0f, {}});
    return switches;
}

std::vector<C_WindSwitchRecord> ParseWindSwitches(std::string_view text,
                                                  std::vector<std::string>& warnings)
{
    const std::vector<float> n = ReadRecords(text, "WindSwitch.txt", kWindSwitchFields, warnings);
    std::vector<C_WindSwitchRecord> windSwitches;
    for (size_t at = 0; at < n.size(); at += kWindSwitchFields)
        windSwitches.push_back({PositionAt(n, at)});
    return windSwitches;
}

bool ParsePosition(std::string_view text, const char* file, float3& position,
                   std::vector<std::string>& warnings)
{
    std::vector<float> n;
    if (!ReadSingle(text, file, 3, n, warnings)) return false;
    position = PositionAt(n, 0);
    return true;
}

bool ParseDeathLine(std::string_view text, float& deathLine, std::vector<std::string>& warnings)
{
    std::vector<float> n;
    if (!ReadSingle(text, "DeathLine.txt", 1, n, warnings)) return false;
    // Written only after a successful read, so a failed one leaves the default already in the
    // level.
    deathLine = n[0];
    return true;
}

bool ParseWindNo(std::string_view text, int& windNo, std::vector<std::string>& warnings)
{
    std::vector<float> n;
    if (!ReadSingle(text, "WindNo.txt", 1, n, warnings)) return false;
    // An integer field: 4.7 reads as 4.
    const float value = std::trunc(n[0]);
    // Huge values are pinned before the cast, which would be undefined for them. 2147483520 is the
    // largest float below 2 to the power 31; pinning it as well changes nothing, since every
    // number above 4 is treated alike.
    const int number = value >= 2147483520.0f    ? INT_MAX
                       : value <= -2147483648.0f ? INT_MIN
                                                 : static_cast<int>(value);
    // 0.5 truncates to 0 and is refused here, so windNo keeps the caller's value.
    if (number <= 0) {
        warnings.push_back("WindNo.txt: " + std::to_string(number) + " is not a direction");
        return false;
    }
    // Unlike zero and negatives, a number above 4 is stored and counts as success despite its
    // warning.
    if (number > 4)
        warnings.push_back("WindNo.txt: " + std::to_string(number) +
                           " is not a direction; the wind keeps the one it has");
    windNo = number;
    return true;
}

std::vector<std::string> ReadLevelNames(std::vector<std::string>& warnings, const std::string& root)
{
    std::vector<unsigned char> bytes;
    std::vector<std::string> names;
    if (FwReadWholeFile(root + "Data/Levels/LevelList.txt", bytes))
        names = ParseLevelNames({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    else
        warnings.push_back("LevelList.txt: missing");
    // A missing file gives both warnings; one holding only white space gives just this one.
    if (names.empty()) warnings.push_back("LevelList.txt: no levels listed; level 1 is played");
    return names;
}

}  // namespace fw
