/*
 * Turns the line-based text of a level into a LevelSource and writes parts of one back as plain
 * text. LoadLevelList goes through list.txt and loads each named file with LoadLevelSource, which
 * passes the text on to ParseLevelSource. There the first word of a line decides: free-text and id
 * lines are handled first, then the keywords of SourceObjectKinds, and last the lines of plain
 * numbers, among them the pieces of PieceKinds. The first error ends the work with a message in
 * error, and whatever was read before it stays in the output.
 */
#include "tools/content/LevelSource.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tools {

namespace {

// to_chars writes the shortest text that reads back as the same float and ignores the locale, so a
// decimal point never turns into a comma. 32 characters hold any float in this form.
std::string Num(float v)
{
    if (v == 0) v = 0;  // no "-0"
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

// Appends every remaining word as a number. No words at all is a success with nothing added, so
// callers check the count themselves.
bool ReadFloats(std::istringstream& in, std::vector<float>& out)
{
    std::string word;
    while (in >> word) {
        float v = 0;
        auto r = std::from_chars(word.data(), word.data() + word.size(), v);
        // The whole word must be used up: "12x" stops at the x and is refused.
        if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return false;
        out.push_back(v);
    }
    return true;
}

// Takes the rest of the line without spaces around it; the '\r' is what files with Windows line
// ends leave behind. Nothing left gives an empty string.
std::string Rest(std::istringstream& in)
{
    std::string text;
    std::getline(in >> std::ws, text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// Like the other object parsers, it adds to objects only after all checks pass. On failure needs
// gets the bare reason, and ParseLevelSource puts the file and line in front.
bool ParseFan(std::istringstream& words, fw::C_LevelData& objects, std::string& needs)
{
    std::vector<float> n;
    if (!ReadFloats(words, n)) {
        needs = "'fan' expects numbers";
        return false;
    }
    if (n.size() != 6) {
        needs = "fan needs x y z length yaw pitch";
        return false;
    }
    // The length was read as a float, so 2.5 must be turned down here, before the cast would cut
    // it to 2.
    if (n[3] < 0 || n[3] > 49 || n[3] != std::floor(n[3])) {
        needs = "fan length must be a whole number from 0 to 49";
        return false;
    }
    objects.fans.push_back({{n[0], n[1], n[2]}, static_cast<int>(n[3]), n[4], n[5]});
    return true;
}

bool ParseSwitch(std::istringstream& words, fw::C_LevelData& objects, std::string& needs)
{
    float x, y, z;
    std::string state;
    // The last word is a state and not a number, so ReadFloats cannot read this line.
    if (!(words >> x >> y >> z >> state) || (state != "on" && state != "off")) {
        needs = "switch needs x y z on|off";
        return false;
    }
    objects.switches.push_back({{x, y, z}, state == "on", {}});
    return true;
}

bool ParseWindSwitch(std::istringstream& words, fw::C_LevelData& objects, std::string& needs)
{
    std::vector<float> n;
    if (!ReadFloats(words, n)) {
        needs = "'windswitch' expects numbers";
        return false;
    }
    if (n.size() != 3) {
        needs = "windswitch needs x y z";
        return false;
    }
    objects.windSwitches.push_back({{n[0], n[1], n[2]}});
    return true;
}

// One line per fan, with the values in the same order as in the source line.
std::string FanText(const fw::C_LevelData& objects)
{
    std::string out;
    for (const auto& f : objects.fans)
        out += Num(f.position.x) + " " + Num(f.position.y) + " " + Num(f.position.z) + " " +
               std::to_string(f.length) + " " + Num(f.yaw) + " " + Num(f.pitch) + "\n";
    return out;
}

std::string SwitchText(const fw::C_LevelData& objects)
{
    std::string out;
    for (const auto& s : objects.switches) {
        const std::string at = PositionText(s.position);
        // PositionText ends with a newline, which is cut off to make room for the state: "1 2 3\n"
        // becomes "1 2 3 1\n" for a switch that is on.
        out += at.substr(0, at.size() - 1) + (s.on ? " 1\n" : " 0\n");
    }
    return out;
}

std::string WindSwitchText(const fw::C_LevelData& objects)
{
    std::string out;
    for (const auto& w : objects.windSwitches) out += PositionText(w.position);
    return out;
}

}  // namespace

// A row joins a keyword with its parser and its writer. ParseLevelSource looks keywords up here,
// so a new kind of object needs no new branch there. The table is built on the first call and
// lives until the program ends, so the reference stays valid.
const std::vector<SourceObjectKind>& SourceObjectKinds()
{
    static const std::vector<SourceObjectKind> kinds = {
        {"switch", ParseSwitch, SwitchText},
        {"windswitch", ParseWindSwitch, WindSwitchText},
        {"fan", ParseFan, FanText},
    };
    return kinds;
}

// The flag says whether a material word comes before the numbers; the two counts are the fewest
// and most numbers allowed, the difference being the optional ones in brackets.
const std::vector<PieceKind>& PieceKinds()
{
    static const std::vector<PieceKind> kinds = {
        {"platform", true, 5, 6},   // x z top width depth [height]
        {"block", true, 6, 7},      // x y z width height depth [yaw]
        {"ramp", true, 7, 8},       // x0 z0 y0 x1 z1 y1 width [thickness]
        {"disc", true, 4, 5},       // x z top radius [height]
        {"island", true, 4, 5},     // x z top radius [depth]
        {"wall", true, 6, 7},       // x0 z0 x1 z1 bottom top [thickness]
        {"pillar", true, 4, 4},     // x z top radius  (down to far below)
        {"tree", false, 3, 4},      // x top z [size]
        {"bush", false, 3, 4},      // x top z [size]
        {"rock", false, 3, 4},      // x top z [size]
        {"flowers", false, 3, 4},   // x top z [radius]
        {"cloud", false, 3, 4},     // x y z [size]
        {"arrow", false, 4, 4},     // x top z yaw : a floor marker pointing the way
        {"propfan", false, 5, 5},   // x y z yaw pitch : a fan built into the scenery
        {"backdrop", false, 5, 5},  // z width height centreY horizonV : sky card facing -z
        {"windmill", false, 4, 5},  // x top z yaw [size]
        {"arch", true, 6, 7},       // x top z yaw span height [thickness] : a rocky arch
        {"bridge", false, 6, 7},    // x0 z0 y0 x1 z1 y1 [width] : planks with rails
        {"tower", true, 4, 4},      // x z top radius : round, down to far below
    };
    return kinds;
}

// Pieces, objects and route steps are appended to level, so it should come in fresh. A repeated
// start, goal or other single setting replaces the earlier one.
bool ParseLevelSource(const std::string& text, const std::string& fileName, LevelSource& level,
                      std::string& error)
{
    level.file = fileName;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool hasStart = false, hasGoal = false;
    // Captures lineNo by reference, so a message names the line being read at that moment; after
    // the loop that is the last line.
    auto fail = [&](const std::string& why) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The comment is cut before anything is parsed, so a '#' cannot be part of a name or a
        // route step either.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        // Steps are free text, so they must be taken before the code below tries to read numbers.
        if (key == "route") {  // the intended way through, played by the tests and autoplay
            level.route.push_back(Rest(words));
            continue;
        }
        if (key == "name") {
            level.name = Rest(words);
            continue;
        }
        if (key == "id") {
            // Extraction fails when the word is missing; an id longer than 49 characters gets the
            // same message.
            if (!(words >> level.id) || level.id.size() > 49) return fail("id needs one word");
            continue;
        }
        const SourceObjectKind* object = nullptr;
        for (const auto& k : SourceObjectKinds())
            if (key == k.keyword) object = &k;
        if (object) {
            // The parser gets the remaining words as a stream of its own, without the keyword.
            std::istringstream rest(Rest(words));
            std::string needs;
            if (!object->parse(rest, level.objects, needs)) return fail(needs);
            continue;
        }
        const PieceKind* piece = nullptr;
        for (const auto& k : PieceKinds())
            if (key == k.name) piece = &k;
        MapPiece mp;
        if (piece && piece->material) {
            std::string mat;
            if (!(words >> mat)) return fail(key + " needs a material");
            // "a/b" gives top a and side b; without a slash the one name serves for both.
            size_t slash = mat.find('/');
            mp.top = mat.substr(0, slash);
            mp.side = slash == std::string::npos ? mp.top : mat.substr(slash + 1);
        }
        std::vector<float> n;
        // A piece's material has already been taken from words, so only numbers may remain.
        std::string rest = Rest(words);
        std::istringstream numbers(rest);
        if (!ReadFloats(numbers, n)) return fail("'" + key + "' expects numbers");
        auto need = [&](size_t lo, size_t hi) { return n.size() >= lo && n.size() <= hi; };
        if (key == "start" || key == "goal") {
            if (!need(3, 3)) return fail(key + " needs x y z");
            fw::float3 p{n[0], n[1], n[2]};
            if (key == "start") {
                level.start = p;
                hasStart = true;
            } else {
                level.goal = p;
                hasGoal = true;
            }
        } else if (key == "death") {
            if (!need(1, 1)) return fail("death needs one height");
            level.deathLine = n[0];
        } else if (key == "wind") {
            // The count is tested first, because n[0] does not exist on a line without numbers.
            if (!need(1, 1) || n[0] < 1 || n[0] > 4 || n[0] != std::floor(n[0]))
                return fail("wind needs a direction 1 to 4");
            level.wind = static_cast<int>(n[0]);
        } else if (piece) {
            if (!need(piece->minNumbers, piece->maxNumbers))
                return fail(key + " takes " + std::to_string(piece->minNumbers) + " to " +
                            std::to_string(piece->maxNumbers) + " numbers");
            // Pieces keep the order of the source, and each remembers its line number.
            mp.kind = key;
            mp.numbers = n;
            mp.line = lineNo;
            level.pieces.push_back(mp);
        } else {
            return fail("unknown keyword '" + key + "'");
        }
    }
    // Checked only at the end, since keywords may come in any order. Name, wind and death line are
    // not required.
    if (!hasStart || !hasGoal) return fail("a level needs start and goal");
    if (level.id.empty()) return fail("a level needs an id");
    return true;
}

// The path doubles as the file name in error messages and in level.file.
bool LoadLevelSource(const std::string& path, LevelSource& level, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseLevelSource(text.str(), path, level, error);
}

bool LoadLevelList(const std::string& dir, std::vector<LevelSource>& levels, std::string& error)
{
    std::ifstream in(dir + "/list.txt");
    if (!in) {
        error = "cannot open " + dir + "/list.txt";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string file;
        // Only the first word of a line counts, so text after the file name is ignored; a '#'
        // makes a comment only where that word begins.
        if (!(words >> file) || file[0] == '#') continue;
        LevelSource level;
        // One bad level fails the whole list, with the message of that level.
        if (!LoadLevelSource(dir + "/" + file, level, error)) return false;
        levels.push_back(level);
    }
    if (levels.empty()) {
        error = dir + "/list.txt names no level";
        return false;
    }
    return true;
}

// The newline at the end is part of the format: SwitchText cuts it off again, while WindSwitchText
// joins these lines as they are.
std::string PositionText(fw::float3 p) { return Num(p.x) + " " + Num(p.y) + " " + Num(p.z) + "\n"; }

std::string DeathLineText(const LevelSource& level) { return Num(level.deathLine) + "\n"; }

std::string WindNoText(const LevelSource& level) { return std::to_string(level.wind) + "\n"; }

// Steps keep the source's order, one to a line; comments and outer spaces were already removed in
// parsing.
std::string RouteText(const LevelSource& level)
{
    std::string text;
    for (const std::string& step : level.route) text += step + "\n";
    return text;
}

}  // namespace tools
