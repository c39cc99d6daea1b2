/*
 * Builds glTF documents in memory and writes them to disk for loader tests. Gltf keeps two parts
 * in step: the JSON document and the byte buffer its views point into. Data goes in bottom-up,
 * because each step returns the index that the next one needs: view, accessor, primitive, mesh,
 * node, scene. Text and Binary turn the pair into file contents without changing it, WriteFile
 * stores them, and TempDir supplies a folder that goes away with its owner.
 */
#pragma once
// Builds small glTF files for tests: accessors over one buffer, written either as
// a .gltf with the buffer embedded as a data URI or as a .glb.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fixture {

using nlohmann::json;

inline std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form one 24-bit group, read out as four 6-bit digits; a short last group
        // gets '=' for each absent byte. The single byte 0x4D gives n = 0x4D0000, digits 19 and
        // 16, so "TQ==".
        uint32_t n = bytes[i] << 16;
        if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

struct Gltf {
    json doc = {{"asset", {{"version", "2.0"}}}};
    std::vector<uint8_t> bin;

    // Appends raw bytes as a buffer view (4-byte aligned); returns its index.
    int View(const void* data, size_t size, size_t stride = 0)
    {
        while (bin.size() % 4) bin.push_back(0);
        // The offset is taken after the padding and before the data goes in, so it names the first
        // byte of this view. After 54 bytes the next view starts at 56.
        json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", size}};
        if (stride) view["byteStride"] = stride;
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bin.insert(bin.end(), p, p + size);
        doc["bufferViews"].push_back(view);
        return static_cast<int>(doc["bufferViews"].size() - 1);
    }

    int Accessor(int view, int componentType, size_t count, const char* type,
                 bool normalized = false)
    {
        json a = {{"bufferView", view},
                  {"componentType", componentType},
                  {"count", count},
                  {"type", type}};
        if (normalized) a["normalized"] = true;
        doc["accessors"].push_back(a);
        return static_cast<int>(doc["accessors"].size() - 1);
    }

    // Floats grouped by the type's component count (VEC3: count = size / 3).
    int Floats(const std::vector<float>& v, const char* type, int components)
    {
        int view = View(v.data(), v.size() * 4);
        return Accessor(view, 5126, v.size() / components, type);
    }
    int Vec3(const std::vector<float>& v) { return Floats(v, "VEC3", 3); }
    int Indices(const std::vector<uint32_t>& v)
    {
        int view = View(v.data(), v.size() * 4);
        return Accessor(view, 5125, v.size(), "SCALAR");
    }

    // A mesh of one primitive per entry; returns the mesh index.
    int Mesh(const std::vector<json>& primitives)
    {
        doc["meshes"].push_back({{"primitives", primitives}});
        return static_cast<int>(doc["meshes"].size() - 1);
    }
    static json Primitive(int position, int indices, int material = -1)
    {
        json p = {{"attributes", {{"POSITION", position}}}, {"indices", indices}};
        // A negative material leaves the key out, which is how a test gets a primitive without a
        // material.
        if (material >= 0) p["material"] = material;
        return p;
    }

    int Node(json node)
    {
        doc["nodes"].push_back(node);
        return static_cast<int>(doc["nodes"].size() - 1);
    }
    void Scene(const std::vector<int>& nodes) { doc["scenes"].push_back({{"nodes", nodes}}); }

    // Two triangles in the plane z = 0 spanning [-1, 1] in x and y, facing -z after conversion.
    int Quad()
    {
        int pos = Vec3({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
        // The triangles share the diagonal 0-2 and run counter-clockwise seen from +z: edges (2,
        // 0, 0) and (2, 2, 0) have the cross product (0, 0, 4).
        int idx = Indices({0, 1, 2, 0, 2, 3});
        return Mesh({Primitive(pos, idx)});
    }

    std::string Text() const
    {
        // The buffer entry goes into a copy, so one object can be written in both forms.
        json d = doc;
        if (!bin.empty())
            d["buffers"] =
                json::array({{{"byteLength", bin.size()},
                              {"uri", "data:application/octet-stream;base64," + Base64(bin)}}});
        return d.dump();
    }

    std::vector<uint8_t> Binary() const
    {
        json d = doc;
        d["buffers"] = json::array({{{"byteLength", bin.size()}}});
        return Glb(d.dump(), bin);
    }

    // A binary file of the given JSON text and buffer.
    static std::vector<uint8_t> Glb(std::string text, std::vector<uint8_t> body)
    {
        while (text.size() % 4) text += ' ';
        while (body.size() % 4) body.push_back(0);
        // Both parts are padded by now, so the lengths below include the padding. Spaces keep the
        // text valid JSON; the buffer gets zeros.
        std::vector<uint8_t> out;
        auto u32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        // File header, chunk header and text, then a second chunk header and the buffer if there
        // is one. A text of 100 bytes with 84 of data gives 12 + 8 + 100 + 8 + 84 = 212.
        u32(static_cast<uint32_t>(12 + 8 + text.size() + (body.empty() ? 0 : 8 + body.size())));
        u32(static_cast<uint32_t>(text.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        if (body.empty()) return out;
        u32(static_cast<uint32_t>(body.size()));
        u32(0x004E4942);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

inline void WriteFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    // Opening truncates an existing file, so a loop of cases can reuse one name.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size);
}
inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    WriteFile(path, text.data(), text.size());
}
inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

// A fresh folder under the system's temporary folder, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        // mkdtemp replaces the X's in place, so the template has to be a writable array.
        char name[] = "/tmp/breeze-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir()
    {
        // With an error code remove_all reports a failed removal there and does not throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& rel) const { return (path / rel).string(); }
};

}  // namespace fixture
