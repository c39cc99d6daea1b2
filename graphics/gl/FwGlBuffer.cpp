#include "graphics/gl/FwGlBuffer.h"

#include <algorithm>
#include <cstring>

namespace fw {

FwGlBuffer::FwGlBuffer(const FwGpuBufferDesc& desc, std::shared_ptr<FwGlShared> shared)
    : FwGpuBuffer(desc), m_shared(std::move(shared))
{
}

FwGlBuffer::~FwGlBuffer()
{
    if (m_name && m_shared->alive) glDeleteBuffers(1, &m_name);
}

bool FwGlBuffer::Init(const void* initialData)
{
    const FwGpuBufferDesc& d = Desc();
    if (!FwGpuBufferDescValid(d, initialData != nullptr)) return false;
    if (d.usage == FwGpuUsage::Staging) {
        m_shadow.assign(d.byteWidth, 0);
        if (initialData) std::memcpy(m_shadow.data(), initialData, d.byteWidth);
        return true;
    }
    if (d.usage == FwGpuUsage::Dynamic) {
        m_shadow.assign(d.byteWidth, 0);
        if (initialData) std::memcpy(m_shadow.data(), initialData, d.byteWidth);
    }
    glGenBuffers(1, &m_name);
    // WebGL fixes a buffer's kind at its first binding: indices must first meet the element
    // target. That binding belongs to the vertex array, so the one in place is put back.
    const bool indices = d.bindFlags & kGpuBindIndexBuffer;
    const GLenum target = indices ? GL_ELEMENT_ARRAY_BUFFER : GL_COPY_WRITE_BUFFER;
    GLint previous = 0;
    if (indices) glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &previous);
    glBindBuffer(target, m_name);
    const GLenum hint = d.usage == FwGpuUsage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const void* first = d.usage == FwGpuUsage::Dynamic ? m_shadow.data() : initialData;
    glBufferData(target, d.byteWidth, first, hint);
    if (indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(previous));
    if (d.usage == FwGpuUsage::Dynamic) m_uploaded = m_shadow;
    return glGetError() == GL_NO_ERROR;
}

void FwGlBuffer::Upload()
{
    if (!m_name) return;
    ++m_shared->stats.bufferWrites;
    m_shared->stats.bytesWritten += m_shadow.size();
    // Software GL rebuilds its state for every changed constant buffer, so an unchanged
    // write stays on our side.
    if (m_uploaded == m_shadow) return;
    m_uploaded = m_shadow;
    // In place: measured on llvmpipe, new storage for every write (orphaning, or a new
    // buffer object) costs several times more than the copy.
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, m_shadow.size(), m_shadow.data());
}

void FwGlBuffer::Update(const void* data, uint32_t byteCount)
{
    byteCount = std::min(byteCount, Desc().byteWidth);
    if (!m_name || !data || byteCount == 0) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, byteCount, data);
    ++m_shared->stats.bufferWrites;
    m_shared->stats.bytesWritten += byteCount;
}

bool FwGlBuffer::Read(std::vector<uint8_t>& bytes)
{
    if (!m_name) {
        bytes = m_shadow;
        return !bytes.empty();
    }
    bytes.assign(Desc().byteWidth, 0);
    glBindBuffer(GL_COPY_READ_BUFFER, m_name);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, bytes.size(), bytes.data());
    return true;
}

}  // namespace fw
