/*
 * Gives typed, bounds-checked access to the numbers a glTF accessor describes. Construction
 * follows the chain from accessor to buffer view to buffer, checks each link, and records either a
 * problem text or the start, stride and component layout of the elements. The read methods then
 * only do pointer arithmetic and a conversion by component type, so they depend on that check
 * having passed and on the model staying alive and unchanged. Callers keep the element index below
 * Count() and the component below ComponentCount().
 */
#include "assets/FwAccessorReader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

namespace fw {

namespace {

size_t ComponentSize(int componentType)
{
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        case TINYGLTF_COMPONENT_TYPE_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

int ComponentsOf(int type)
{
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT2:
            return 4;
        case TINYGLTF_TYPE_MAT3:
            return 9;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// Copies the bytes instead of casting the pointer, because an offset or stride from the file may
// leave the value unaligned for T.
template <typename T>
T Load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// a + b, false when it does not fit.
bool Add(size_t a, size_t b, size_t& out) { return !__builtin_add_overflow(a, b, &out); }
bool Mul(size_t a, size_t b, size_t& out) { return !__builtin_mul_overflow(a, b, &out); }

}  // namespace

// Failure is reported through the problem text, not an exception; data stays null then.
FwAccessorReader::FwAccessorReader(const tinygltf::Model& m, int accessorIndex)
{
    if (!Check(m, accessorIndex)) data = nullptr;
}

// Each index is checked before it is used to reach the next object, so the order of the steps
// matters. The first problem found ends the check.
bool FwAccessorReader::Check(const tinygltf::Model& m, int index)
{
    std::string name = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) {
        m_problem = name + " does not exist";
        return false;
    }
    model = &m;
    accessor = &m.accessors[index];
    if (accessor->sparse.isSparse)
        m_problem = name + " is sparse";
    else if (accessor->bufferView < 0 ||
             static_cast<size_t>(accessor->bufferView) >= m.bufferViews.size())
        m_problem = name + " has no buffer view";
    if (!m_problem.empty()) return false;
    bufferView = &m.bufferViews[accessor->bufferView];
    if (bufferView->buffer < 0 || static_cast<size_t>(bufferView->buffer) >= m.buffers.size()) {
        m_problem = name + ": its buffer view has no buffer";
        return false;
    }
    buffer = &m.buffers[bufferView->buffer];
    m_componentType = accessor->componentType;
    m_type = accessor->type;
    m_componentSize = ComponentSize(m_componentType);
    m_componentCount = ComponentsOf(m_type);
    m_count = accessor->count;
    // Zero from either helper marks a type they don't know; going on would give an element size of
    // 0.
    if (m_componentSize == 0 || m_componentCount == 0) {
        m_problem = name + " has an unknown type";
        return false;
    }
    size_t elementSize = m_componentSize * static_cast<size_t>(m_componentCount);
    // A byteStride of 0 means tightly packed elements, so a float VEC3 then advances by 3 * 4 = 12
    // bytes.
    m_stride = bufferView->byteStride ? bufferView->byteStride : elementSize;
    if (m_stride < elementSize) {
        m_problem = name + ": the byte stride is shorter than an element";
        return false;
    }
    // The view must lie in the buffer and the elements in the view.
    size_t viewEnd = 0, first = 0, span = 0, end = 0;
    bool fits = Add(bufferView->byteOffset, bufferView->byteLength, viewEnd) &&
                viewEnd <= buffer->data.size();
    // The last element needs only its own size, not a whole stride: 3 float VEC3 at stride 16 span
    // 2 * 16 + 12 = 44 bytes, not 48. With no elements this is skipped, which also keeps m_count -
    // 1 from wrapping, and first stays 0.
    if (fits && m_count > 0)
        fits = Mul(m_count - 1, m_stride, span) && Add(span, elementSize, span) &&
               Add(accessor->byteOffset, span, end) && end <= bufferView->byteLength &&
               Add(bufferView->byteOffset, accessor->byteOffset, first);
    if (!fits) {
        m_problem = name + " reaches past the end of its buffer";
        return false;
    }
    data = buffer->data.data() + first;
    return true;
}

int32_t FwAccessorReader::ReadIndex(size_t i) const
{
    const unsigned char* p = At(i, 0);
    switch (m_componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return Load<int8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return Load<uint8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return Load<int16_t>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return Load<uint16_t>(p);
        case TINYGLTF_COMPONENT_TYPE_INT:
        // Values above 2147483647 come out negative, so a caller must test the sign before using
        // the result as an index.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return Load<int32_t>(p);
        default:
            return 0;
    }
}

float FwAccessorReader::ReadFloat(size_t i, int c) const
{
    const unsigned char* p = At(i, c);
    switch (m_componentType) {
        // Signed types have one more negative value than positive: -128 / 127 is about -1.008, so
        // it is clamped to -1.
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return std::max(Load<int8_t>(p) / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return Load<uint8_t>(p) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return std::max(Load<int16_t>(p) / 32767.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return Load<uint16_t>(p) / 65535.0f;
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return Load<float>(p);
        default:
            return 0.0f;
    }
}

}  // namespace fw
