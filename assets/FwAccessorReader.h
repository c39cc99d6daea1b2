#pragma once
// Reads the elements of one glTF accessor. Construction checks the accessor
// against its buffer view and buffer, so the reads that follow never leave the
// buffer; a reader that is not valid must not be read.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tinygltf {
class Model;
struct Accessor;
struct BufferView;
struct Buffer;
}  // namespace tinygltf

namespace fw {

class FwAccessorReader {
public:
    FwAccessorReader(const tinygltf::Model& model, int accessorIndex);

    bool IsValid() const { return m_problem.empty(); }
    // Why the accessor cannot be read (empty when it can).
    const std::string& Problem() const { return m_problem; }
    size_t Count() const { return m_count; }
    int ComponentType() const { return m_componentType; }
    int Type() const { return m_type; }
    int ComponentCount() const { return m_componentCount; }

    // Component 0 of element i as an integer; 0 for a non-integer component type.
    int32_t ReadIndex(size_t i) const;
    // Component c of element i, normalised integers scaled to [0, 1] or [-1, 1];
    // 0 for a 32-bit integer component type.
    float ReadFloat(size_t i, int c = 0) const;

    const unsigned char* data = nullptr;
    const tinygltf::Model* model = nullptr;
    const tinygltf::Accessor* accessor = nullptr;
    const tinygltf::BufferView* bufferView = nullptr;
    const tinygltf::Buffer* buffer = nullptr;

private:
    bool Check(const tinygltf::Model& model, int accessorIndex);
    const unsigned char* At(size_t i, int c) const
    {
        return data + i * m_stride + static_cast<size_t>(c) * m_componentSize;
    }

    std::string m_problem;
    size_t m_count = 0;
    size_t m_stride = 0;
    size_t m_componentSize = 0;
    int m_componentType = 0;
    int m_type = 0;
    int m_componentCount = 0;
};

}  // namespace fw
