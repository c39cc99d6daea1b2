/*
 * Converts a ContentModel into glTF 2.0: a JSON text and one binary buffer that the text refers to
 * by URI. Build writes the materials, then walks the nodes, and each mesh appends its vertex and
 * index data to the shared buffer through View. Entries refer to each other by array index, so an
 * index is taken from the array's size around the push and nothing is reordered later. The z axis
 * is mirrored on the way out, which affects translations, positions, normals and the order of
 * triangle corners alike.
 */
#include "tools/content/GltfWriter.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

// Six decimals keep the text short and stable; geometry lives in the buffer.
double Short(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

// The game turns a float colour into a byte the same way, and reads this byte back to
// itself, so a byte colour loads exactly as the float did, in a quarter of the bytes.
uint8_t ColorByte(float v)
{
    // Clamps to 0..1 first, as converting an out-of-range float to a byte is undefined; NaN fails
    // the first test and becomes 0. The conversion cuts off the fraction, so 0.5 gives 127.5 and
    // then 127.
    const float c = v > 0 ? (v < 1 ? v : 1) : 0;
    return static_cast<uint8_t>(c * 255.0f);
}

class GltfBuilder {
public:
    // Keeps only a reference, so the model must outlive the builder.
    explicit GltfBuilder(const ContentModel& model) : m_model(model) {}

    GltfFiles Build(const std::string& bufferUri)
    {
        // Also collects the images and textures the materials use, which the check for images
        // below depends on.
        WriteMaterials();
        Json nodes = Json::array(), meshes = Json::array(), sceneNodes = Json::array();
        for (const auto& node : m_model.Nodes()) {
            Json n;
            n["name"] = node.name;
            // Left out when zero, which is what glTF assumes for a missing translation.
            if (node.translation.x != 0 || node.translation.y != 0 || node.translation.z != 0)
                n["translation"] = {Short(node.translation.x), Short(node.translation.y),
                                    Short(-node.translation.z)};
            if (node.TriangleCount() > 0) {
                // The size before the push is the index the new mesh will get. A node without
                // triangles is still written, just without a mesh.
                n["mesh"] = meshes.size();
                meshes.push_back(Mesh(node));
            }
            // Every node is listed as a root of the scene; the output has no hierarchy.
            sceneNodes.push_back(nodes.size());
            nodes.push_back(n);
        }
        Json root;
        root["asset"] = {{"version", "2.0"}, {"generator", "breeze-tool build-data"}};
        root["scene"] = 0;
        root["scenes"] = Json::array({{{"nodes", sceneNodes}}});
        root["nodes"] = nodes;
        root["meshes"] = meshes;
        root["materials"] = m_materials;
        // glTF does not allow empty arrays here, so a model without textures omits all three. The
        // one sampler uses linear filtering (9729) and repeats in both directions (10497).
        if (!m_images.empty()) {
            root["samplers"] = Json::array(
                {{{"magFilter", 9729}, {"minFilter", 9729}, {"wrapS", 10497}, {"wrapT", 10497}}});
            root["images"] = m_images;
            root["textures"] = m_textures;
        }
        root["accessors"] = m_accessors;
        root["bufferViews"] = m_views;
        root["buffers"] = Json::array({{{"byteLength", m_bytes.size()}, {"uri", bufferUri}}});
        return {root.dump(1) + "\n", m_bytes};
    }

private:
    // Returns the texture index for an image, adding it on first use. Images and textures grow
    // together, one for one, so the same index fits both and two materials sharing a file share
    // one entry.
    int Texture(const std::string& uri)
    {
        for (size_t i = 0; i < m_images.size(); ++i)
            if (m_images[i]["uri"] == uri) return static_cast<int>(i);
        m_images.push_back({{"uri", uri}});
        m_textures.push_back({{"sampler", 0}, {"source", m_images.size() - 1}});
        return static_cast<int>(m_images.size() - 1);
    }

    void WriteMaterials()
    {
        m_materials = Json::array();
        // Materials keep the model's order, because primitives refer to them by index.
        for (const auto& m : m_model.Materials()) {
            Json pbr;
            pbr["baseColorFactor"] = {Short(m.baseColor.x), Short(m.baseColor.y),
                                      Short(m.baseColor.z), Short(m.baseColor.w)};
            pbr["metallicFactor"] = Short(m.metallic);
            pbr["roughnessFactor"] = Short(m.roughness);
            if (!m.baseColorTexture.empty())
                pbr["baseColorTexture"] = {{"index", Texture(m.baseColorTexture)}};
            Json j;
            j["name"] = m.name;
            j["pbrMetallicRoughness"] = pbr;
            j["emissiveFactor"] = {Short(m.emissive.x), Short(m.emissive.y), Short(m.emissive.z)};
            if (!m.emissiveTexture.empty())
                j["emissiveTexture"] = {{"index", Texture(m.emissiveTexture)}};
            if (m.blend) j["alphaMode"] = "BLEND";
            j["doubleSided"] = true;
            m_materials.push_back(j);
        }
    }

    size_t View(const void* data, size_t size, int target)
    {
        // Every view starts on 4 bytes, as float accessors need after 16-bit indices.
        size_t offset = (m_bytes.size() + 3) / 4 * 4;
        m_bytes.resize(offset + size);
        std::memcpy(m_bytes.data() + offset, data, size);
        m_views.push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}, {"target", target}});
        return m_views.size() - 1;
    }

    // Stores values as tightly packed groups of width floats and returns the accessor's index.
    // With bounds set there must be at least one group, as the first one seeds the minimum and
    // maximum.
    size_t FloatAccessor(const std::vector<float>& values, int width, const char* type, bool bounds)
    {
        Json a;
        a["bufferView"] = View(values.data(), values.size() * sizeof(float), 34962);
        a["componentType"] = 5126;
        a["count"] = values.size() / width;
        a["type"] = type;
        if (bounds) {
            Json mn = Json::array(), mx = Json::array();
            for (int c = 0; c < width; ++c) {
                float lo = values[c], hi = values[c];
                for (size_t i = c; i < values.size(); i += width) {
                    lo = std::min(lo, values[i]);
                    hi = std::max(hi, values[i]);
                }
                // Not rounded with Short, so the bounds equal the floats in the buffer exactly.
                mn.push_back(lo);
                mx.push_back(hi);
            }
            a["min"] = mn;
            a["max"] = mx;
        }
        m_accessors.push_back(a);
        return m_accessors.size() - 1;
    }

    // Half the bytes where every index fits in 16 bits.
    Json IndexAccessor(const std::vector<uint32_t>& idx, size_t vertices)
    {
        Json ia;
        // The vertex count stands in for the largest index: 4 vertices need only indices 0 to 3.
        // This relies on each index being below that count.
        if (vertices <= 65536) {
            std::vector<uint16_t> shortIdx(idx.begin(), idx.end());
            ia["bufferView"] = View(shortIdx.data(), shortIdx.size() * sizeof(uint16_t), 34963);
            ia["componentType"] = 5123;
        } else {
            ia["bufferView"] = View(idx.data(), idx.size() * sizeof(uint32_t), 34963);
            ia["componentType"] = 5125;
        }
        ia["count"] = idx.size();
        ia["type"] = "SCALAR";
        return ia;
    }

    Json Primitive(const ContentPrimitive& p)
    {
        std::vector<float> pos, nrm, uv;
        std::vector<uint8_t> col;
        for (const auto& v : p.vertices) {
            pos.insert(pos.end(), {v.position.x, v.position.y, -v.position.z});
            nrm.insert(nrm.end(), {v.normal.x, v.normal.y, -v.normal.z});
            uv.insert(uv.end(), {v.uv.x, v.uv.y});
            col.insert(col.end(), {ColorByte(v.color.x), ColorByte(v.color.y), ColorByte(v.color.z),
                                   ColorByte(v.color.w)});
        }
        std::vector<uint32_t> idx;
        // Mirroring z turns each triangle's winding around, so the last two corners are swapped to
        // restore it: 0, 1, 2 becomes 0, 2, 1. Leftover indices that make no full triangle are
        // dropped.
        for (size_t i = 0; i + 2 < p.indices.size(); i += 3)
            idx.insert(idx.end(), {p.indices[i], p.indices[i + 2], p.indices[i + 1]});
        Json attributes;
        // glTF requires minimum and maximum for positions; the other attributes do without.
        attributes["POSITION"] = FloatAccessor(pos, 3, "VEC3", true);
        attributes["NORMAL"] = FloatAccessor(nrm, 3, "VEC3", false);
        attributes["TEXCOORD_0"] = FloatAccessor(uv, 2, "VEC2", false);
        Json ca;
        ca["bufferView"] = View(col.data(), col.size(), 34962);
        ca["componentType"] = 5121;
        // Makes a reader map the bytes 0..255 back to 0..1. With four bytes a vertex, the colours
        // also keep to the 4-byte steps glTF asks of vertex data.
        ca["normalized"] = true;
        ca["count"] = p.vertices.size();
        ca["type"] = "VEC4";
        m_accessors.push_back(ca);
        attributes["COLOR_0"] = m_accessors.size() - 1;
        m_accessors.push_back(IndexAccessor(idx, p.vertices.size()));
        Json j;
        j["attributes"] = attributes;
        j["indices"] = m_accessors.size() - 1;
        j["material"] = p.material;
        j["mode"] = 4;
        return j;
    }

    Json Mesh(const ContentNode& node)
    {
        Json prims = Json::array();
        // A primitive without indices is skipped, so it adds neither accessors nor bytes.
        for (const auto& p : node.primitives)
            if (!p.indices.empty()) prims.push_back(Primitive(p));
        return {{"name", node.name}, {"primitives", prims}};
    }

    const ContentModel& m_model;
    Json m_materials, m_images = Json::array(), m_textures = Json::array();
    Json m_accessors = Json::array(), m_views = Json::array();
    std::vector<uint8_t> m_bytes;
};

}  // namespace

GltfFiles GltfWithBuffer(const ContentModel& model, const std::string& bufferUri)
{
    // A new builder for each call starts with empty arrays and an empty buffer, so indices and
    // offsets begin at 0 for each model.
    return GltfBuilder(model).Build(bufferUri);
}

}  // namespace tools
