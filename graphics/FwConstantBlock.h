#pragma once
// A constant block for the shaders: the CPU copy, its dirty flag and its GPU buffer.
// Setters change the copy through Edit (which marks it); Write uploads a dirty copy.

#include "graphics/FwBuffer.h"

namespace fw {

template <class Block>
class FwConstantBlock {
public:
    static_assert(sizeof(Block) % 16 == 0, "constant blocks are whole 16-byte registers");

    // A dynamic constant buffer holding the current copy.
    bool Create()
    {
        return m_buffer.Create(kGpuBindConstantBuffer, sizeof(Block), FwGpuUsage::Dynamic, &m_data);
    }
    void Release()
    {
        m_buffer.Release();
        m_dirty = true;
    }
    void Write()
    {
        if (!m_dirty) return;
        m_buffer.Write(&m_data, sizeof(Block));
        m_dirty = false;
    }
    void MarkDirty() { m_dirty = true; }
    Block& Edit()
    {
        m_dirty = true;
        return m_data;
    }

    const Block& Data() const { return m_data; }
    bool Dirty() const { return m_dirty; }
    const FwGpuBufferRef& Buffer() const { return m_buffer.Buffer(); }

private:
    Block m_data{};
    bool m_dirty = true;
    FwBuffer m_buffer;
};

}  // namespace fw
