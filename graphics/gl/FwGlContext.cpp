/*
 * Turns the layer's bindings into GL calls in two ways. Targets, fixed-function state, index
 * buffers and constant buffers reach GL at once; the shader pair, vertex input, textures and
 * samplers wait for PrepareDraw, which both draw calls run first. Clears and read-backs borrow
 * framebuffer bindings, masks and the scissor test, then restore them from the stored members, so
 * new code here that touches GL state must do the same. Init has to run before anything else, with
 * the GL context current.
 */
#include "graphics/gl/FwGlContext.h"

#include <algorithm>
#include <cstring>

#include "graphics/gl/FwGlBuffer.h"
#include "graphics/gl/FwGlEnums.h"
#include "graphics/gl/FwGlSampler.h"
#include "graphics/gl/FwGlShader.h"
#include "graphics/gl/FwGlTexture.h"

namespace fw {

namespace {

// The cast is unchecked, so a buffer handed to this context must be an FwGlBuffer. A null
// reference gives a null pointer.
FwGlBuffer* GlBuffer(const FwGpuBufferRef& buffer)
{
    return static_cast<FwGlBuffer*>(buffer.get());
}

// Borrows the texture behind a view without taking a share of it. Null for a null view, so callers
// can treat an empty binding as no texture.
const FwGlTexture* GlTexture(const FwGpuView* view)
{
    return view ? static_cast<const FwGlTexture*>(view->Texture().get()) : nullptr;
}

GLint Level(const FwGpuView* view) { return static_cast<GLint>(view->Desc().mostDetailedMip); }

// False for a null view too, so with only a depth target, or none, the context draws into its own
// framebuffer.
bool IsWindow(const FwGpuView* view)
{
    const FwGlTexture* t = GlTexture(view);
    return t && t->IsWindow();
}

GLboolean Bit(uint8_t mask, uint8_t bit) { return (mask & bit) ? GL_TRUE : GL_FALSE; }

}  // namespace

FwGlContext::FwGlContext(std::shared_ptr<FwGlShared> shared) : m_shared(std::move(shared)) {}

FwGlContext::~FwGlContext()
{
    // GL is called only while the shared alive flag is set; otherwise the names are just dropped.
    if (!m_shared->alive) return;
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &m_vao);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteFramebuffers(1, &m_scratchFbo);
    glUseProgram(0);
}

void FwGlContext::Init()
{
    // Core GL needs a vertex array for attributes and the index buffer. This one stays bound for
    // the context's life, so both keep their settings from draw to draw.
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenFramebuffers(1, &m_fbo);
    glGenFramebuffers(1, &m_scratchFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
#if !FW_GL_ES
    // Clip-space depth then runs from 0 to 1 instead of GL's default -1 to 1. The origin stays at
    // the lower left, which the flip in ApplyViewport counts on.
    if (m_shared->clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
#endif
    for (uint32_t slot = 0; slot < kGpuTextureSlots; ++slot) SetShaderResource(slot, nullptr);
    // A null buffer binds the shared zeroBuffer, so that buffer must exist before Init runs.
    for (uint32_t slot = 0; slot < kGpuConstantSlots; ++slot) SetConstantBuffer(slot, nullptr);
    // With no state objects set yet, these send the default descriptions, so GL and the members
    // agree from the start.
    ApplyBlend();
    ApplyDepth();
    ApplyRaster();
}

// ---------------------------------------------------------------- output

void FwGlContext::AttachTargets(GLenum target, const FwGpuView* colour, const FwGpuView* depth)
{
    const FwGlTexture* c = GlTexture(colour);
    const FwGlTexture* d = GlTexture(depth);
    glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c ? c->Name() : 0,
                           c ? Level(colour) : 0);
    // Empties the depth and the stencil point together. A depth-only format then fills just its
    // own point; without this step the stencil of a former depth-stencil texture would stay
    // attached beside it.
    glFramebufferTexture2D(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    if (d)
        glFramebufferTexture2D(target, d->GlFormat().attachment, GL_TEXTURE_2D, d->Name(),
                               Level(depth));
    const GLenum buffer = c ? GL_COLOR_ATTACHMENT0 : GL_NONE;
    if (target == GL_READ_FRAMEBUFFER)
        glReadBuffer(buffer);
    else
        glDrawBuffers(1, &buffer);
}

void FwGlContext::SetRenderTargets(const FwGpuRtvRef& rtv, const FwGpuDsvRef& dsv)
{
    // Stored first because ApplyViewport, through TargetHeight, reads these members to flip the
    // rectangles for the new target.
    m_rtv = rtv;
    m_dsv = dsv;
    // The window's own framebuffer comes with its own buffers: nothing to attach.
    if (IsWindow(rtv.get())) {
        // The depth view is remembered here but not attached, so ClearDepthStencilView has to
        // reach it through the scratch framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ApplyViewport();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    AttachTargets(GL_DRAW_FRAMEBUFFER, rtv.get(), dsv.get());
    // AttachTargets set the draw buffer only. The read buffer is separate state, and desktop GL
    // 3.3 counts a framebuffer as incomplete when it reads from an empty attachment point.
    glReadBuffer(rtv ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    ApplyViewport();
}

void FwGlContext::GetRenderTargets(FwGpuRtvRef& rtv, FwGpuDsvRef& dsv) const
{
    rtv = m_rtv;
    dsv = m_dsv;
}

GLuint FwGlContext::CurrentFbo() const { return IsWindow(m_rtv.get()) ? 0 : m_fbo; }

// Height of the bound mip level, from the colour view if there is one, else the depth view; 0 with
// neither. A 256-row texture bound at level 2 gives 256 >> 2 = 64. The max keeps a level from
// shrinking to 0, as 1 >> 1 would.
int FwGlContext::TargetHeight() const
{
    const FwGpuView* view = m_rtv ? static_cast<const FwGpuView*>(m_rtv.get()) : m_dsv.get();
    if (!view) return 0;
    return static_cast<int>(std::max(1u, view->Texture()->Desc().height >> Level(view)));
}

void FwGlContext::SetBlendState(const FwGpuBlendStateRef& state, const float factor[4], uint32_t)
{
    m_blend = state;
    for (int i = 0; i < 4; ++i) m_blendFactor[i] = factor ? factor[i] : 1.0f;
    ApplyBlend();
}

void FwGlContext::ApplyBlend()
{
    ++m_shared->stats.stateChanges;
    // No state object means the default description, as in ApplyDepth and ApplyRaster.
    const FwGpuBlendDesc d = m_blend ? m_blend->GetDesc() : FwGpuBlendDesc{};
    if (d.blendEnable) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(FwGlBlend(d.srcBlend), FwGlBlend(d.destBlend),
                            FwGlBlend(d.srcBlendAlpha), FwGlBlend(d.destBlendAlpha));
        glBlendEquationSeparate(FwGlBlendOp(d.blendOp), FwGlBlendOp(d.blendOpAlpha));
    } else {
        glDisable(GL_BLEND);
    }
    if (d.alphaToCoverage)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // The mask counts with blending off too, so it is set outside the branch.
    // ClearRenderTargetView opens it fully and relies on this to bring it back.
    glColorMask(Bit(d.writeMask, kGpuWriteRed), Bit(d.writeMask, kGpuWriteGreen),
                Bit(d.writeMask, kGpuWriteBlue), Bit(d.writeMask, kGpuWriteAlpha));
    glBlendColor(m_blendFactor[0], m_blendFactor[1], m_blendFactor[2], m_blendFactor[3]);
}

void FwGlContext::SetDepthStencilState(const FwGpuDepthStencilStateRef& state, uint32_t stencilRef)
{
    m_depth = state;
    m_stencilRef = stencilRef;
    ApplyDepth();
}

void FwGlContext::GetDepthStencilState(FwGpuDepthStencilStateRef& state, uint32_t& stencilRef) const
{
    state = m_depth;
    stencilRef = m_stencilRef;
}

void FwGlContext::ApplyDepth()
{
    ++m_shared->stats.stateChanges;
    const FwGpuDepthStencilDesc d = m_depth ? m_depth->GetDesc() : FwGpuDepthStencilDesc{};
    if (d.depthEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(FwGlComparison(d.depthFunc));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Writing depth takes both flags. ClearDepthStencilView turns the mask on and calls ApplyDepth
    // to restore it.
    glDepthMask(d.depthEnable && d.depthWrite ? GL_TRUE : GL_FALSE);
}

// ---------------------------------------------------------------- rasterizer

void FwGlContext::SetViewport(const FwGpuViewport& viewport)
{
    m_viewport = viewport;
    ApplyViewport();
}

void FwGlContext::SetScissorRect(int left, int top, int right, int bottom)
{
    m_scissor[0] = left;
    m_scissor[1] = top;
    m_scissor[2] = right;
    m_scissor[3] = bottom;
    ApplyViewport();
}

// Rectangles are given from the top; GL counts rows from the bottom of the target.
void FwGlContext::ApplyViewport()
{
    // The flip needs the target's height, so SetRenderTargets runs this again even when neither
    // rectangle changed. At height 720, a viewport with top 100 and height 200 starts at GL row
    // 720 - 100 - 200 = 420.
    const int height = TargetHeight();
    const FwGpuViewport& v = m_viewport;
    glViewport(static_cast<GLint>(v.topLeftX),
               static_cast<GLint>(static_cast<float>(height) - v.topLeftY - v.height),
               static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
#if FW_GL_ES
    glDepthRangef(v.minDepth, v.maxDepth);
#else
    glDepthRange(v.minDepth, v.maxDepth);
#endif
    // The bottom edge becomes GL's lowest row. An inverted rectangle turns into an empty one,
    // because glScissor raises an error on a negative size.
    glScissor(m_scissor[0], height - m_scissor[3], std::max(0, m_scissor[2] - m_scissor[0]),
              std::max(0, m_scissor[3] - m_scissor[1]));
}

void FwGlContext::SetRasterizerState(const FwGpuRasterizerStateRef& state)
{
    m_raster = state;
    ApplyRaster();
}

void FwGlContext::ApplyRaster()
{
    ++m_shared->stats.stateChanges;
    const FwGpuRasterizerDesc d = m_raster ? m_raster->GetDesc() : FwGpuRasterizerDesc{};
#if !FW_GL_ES  // ES draws no wireframes and always clips depth
    glPolygonMode(GL_FRONT_AND_BACK, d.fill == FwGpuFill::Wireframe ? GL_LINE : GL_FILL);
#endif
    if (d.cull == FwGpuCull::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(d.cull == FwGpuCull::Front ? GL_FRONT : GL_BACK);
    }
    glFrontFace(d.frontCounterClockwise ? GL_CCW : GL_CW);
    const bool bias = d.depthBias != 0 || d.slopeScaledDepthBias != 0.0f;
    if (bias) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The slope scale is GL's factor and the constant bias its units.
        glPolygonOffset(d.slopeScaledDepthBias, static_cast<float>(d.depthBias));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
#if !FW_GL_ES
    // GL words this the other way round: clamping depth turns off clipping at the near and far
    // planes.
    if (d.depthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
#endif
    if (d.scissorEnable)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

// ---------------------------------------------------------------- input

void FwGlContext::SetInputLayout(const FwGpuInputLayoutRef& layout)
{
    m_layout = layout;
    m_inputDirty = true;
}

void FwGlContext::SetVertexBuffer(const FwGpuBufferRef& buffer, uint32_t stride, uint32_t offset)
{
    // Only recorded here. Attribute pointers depend on the layout, buffer, stride and offset
    // together, so ApplyInput sets them once at the next draw, however many of these changed.
    m_vertexBuffer = buffer;
    m_stride = stride;
    m_vertexOffset = offset;
    m_inputDirty = true;
}

void FwGlContext::SetIndexBuffer(const FwGpuBufferRef& buffer, FwGpuFormat format, uint32_t offset)
{
    m_indexBuffer = buffer;
    m_indexFormat = format;
    m_indexOffset = offset;
    // Goes to GL at once, into the vertex array that stays bound. FwGlBuffer::Init borrows the
    // same target and puts this binding back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer ? GlBuffer(buffer)->Name() : 0);
}

void FwGlContext::ApplyInput()
{
    uint32_t enabled = 0;
    // A staging buffer has no GL storage and so name 0; it counts as no vertex buffer, which
    // leaves all attributes disabled.
    const GLuint vb = m_vertexBuffer ? GlBuffer(m_vertexBuffer)->Name() : 0;
    if (m_layout && vb) {
        // glVertexAttribPointer records the buffer bound here, so this must precede the loop.
        // FwGlBuffer writes new contents into the same GL buffer, so the pointers outlast an
        // upload.
        glBindBuffer(GL_ARRAY_BUFFER, vb);
        for (const FwGpuInputLayout::Element& e : m_layout->Elements()) {
            const GLint location = FwGlSemanticLocation(e.semantic, e.semanticIndex);
            FwGlVertexFormat f;
            FwGlVertexFormatOf(e.format, f);
            // Zero on desktop. On ES, base vertex 10 with stride 32 adds 320 bytes; with buffer
            // offset 64 and element offset 12 the attribute starts at byte 396.
            const intptr_t base = static_cast<intptr_t>(m_appliedBaseVertex) * m_stride;
            const uintptr_t offset = static_cast<uintptr_t>(m_vertexOffset + e.offset + base);
            glVertexAttribPointer(location, f.components, f.type, f.normalized,
                                  static_cast<GLsizei>(m_stride),
                                  reinterpret_cast<const void*>(offset));
            glEnableVertexAttribArray(location);
            enabled |= 1u << location;
        }
    }
    // Turns off just the locations that were on and are no longer used: 0b1011 before and 0b0011
    // now disables location 3. Left on, it would keep reading through its old pointer.
    for (int location = 0; location < FwGlSemanticCount(); ++location)
        if ((m_enabledAttribs & ~enabled) & (1u << location)) glDisableVertexAttribArray(location);
    m_enabledAttribs = enabled;
    m_inputDirty = false;
}

// ---------------------------------------------------------------- shaders and resources

void FwGlContext::SetVertexShader(const FwGpuShaderRef& shader)
{
    // A shader of another stage counts as none, and without both shaders PrepareDraw refuses the
    // draw.
    m_vs = shader && shader->Stage() == FwGpuStage::Vertex ? shader : nullptr;
    m_programDirty = true;
}

void FwGlContext::SetPixelShader(const FwGpuShaderRef& shader)
{
    m_ps = shader && shader->Stage() == FwGpuStage::Pixel ? shader : nullptr;
    m_programDirty = true;
}

void FwGlContext::SetConstantBuffer(uint32_t slot, const FwGpuBufferRef& buffer)
{
    if (slot >= kGpuConstantSlots) return;
    m_constants[slot] = buffer;
    const GLuint name = buffer ? GlBuffer(buffer)->Name() : 0;
    // An empty slot, or a staging buffer with name 0, gets zeroBuffer, so a shader block at that
    // slot still has storage behind it.
    glBindBufferBase(GL_UNIFORM_BUFFER, slot, name ? name : m_shared->zeroBuffer);
    ++m_shared->stats.stateChanges;
}

FwGlProgram* FwGlContext::CurrentProgram()
{
    if (!m_programDirty) return m_program;
    m_programDirty = false;
    if (!m_vs || !m_ps) return m_program = nullptr;
    const auto& vs = static_cast<const FwGlShader&>(*m_vs);
    const auto& ps = static_cast<const FwGlShader&>(*m_ps);
    // The entry exists before the link is tried, so a failed pair stays null and later draws find
    // it without linking again.
    auto [it, added] = m_programs.try_emplace({vs.Id(), ps.Id()});
    if (added) {
        auto program = std::make_unique<FwGlProgram>(m_shared);
        if (program->Link(vs, ps)) it->second = std::move(program);
    }
    // After a missing shader or a failed link m_program is null while GL keeps its old program, so
    // the next good pair always goes through glUseProgram.
    FwGlProgram* previous = m_program;
    m_program = it->second.get();
    // Rebinding the program in use would still cost the renderer a state rebuild.
    if (m_program && m_program != previous) {
        glUseProgram(m_program->Name());
        ++m_shared->stats.stateChanges;
    }
    return m_program;
}

// Textures and samplers reach GL only at a draw, and only where they changed: software GL
// rebuilds its fragment state for every change, even one undone before the next draw.
void FwGlContext::BindTextures(const FwGlProgram& program)
{
    // GL may hand a deleted object's name out again. A remembered name could then match a new
    // object and its bind be skipped, so both tables are emptied whenever the deletion count has
    // moved.
    if (m_seenDeletions != m_shared->deletions) {
        m_seenDeletions = m_shared->deletions;
        m_unitTextures.fill(0);
        m_unitSamplers.fill(0);
    }
    // Visits only the units this program samples. The unit picks the texture and the slot picks
    // the sampler, so the two indices may differ.
    for (const auto& [unit, slot] : program.TextureUnits()) {
        const FwGlTexture* texture = GlTexture(m_views[unit].get());
        const GLuint name = texture ? texture->Name() : m_shared->nullTexture;
        if (m_unitTextures[unit] != name) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, name);
            m_unitTextures[unit] = name;
            ++m_shared->stats.stateChanges;
        }
        const auto* sampler = static_cast<const FwGlSampler*>(m_samplers[slot].get());
        const GLuint samplerName = sampler ? sampler->Name() : m_shared->defaultSampler;
        if (m_unitSamplers[unit] != samplerName) {
            glBindSampler(unit, samplerName);
            m_unitSamplers[unit] = samplerName;
            ++m_shared->stats.stateChanges;
        }
    }
}

// ---------------------------------------------------------------- clears

void FwGlContext::ClearRenderTargetView(const FwGpuRtvRef& rtv, const float rgba[4])
{
    if (!rtv || !rgba) return;
    if (IsWindow(rtv.get())) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    } else if (rtv != m_rtv) {
        // A view that is not bound goes onto the scratch framebuffer, leaving the attachments of
        // m_fbo alone. The null depth view takes off one left by an earlier depth clear.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_scratchFbo);
        AttachTargets(GL_DRAW_FRAMEBUFFER, rtv.get(), nullptr);
    }
    // glClearBufferfv obeys the colour mask and the scissor test, so both are opened to reach the
    // whole target.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearBufferfv(GL_COLOR, 0, rgba);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFbo());
    ApplyBlend();
    ApplyRaster();
}

void FwGlContext::ClearDepthStencilView(const FwGpuDsvRef& dsv, uint32_t clearFlags, float depth,
                                        uint8_t stencil)
{
    if (!dsv) return;
    // With the window as colour target even the bound depth view is not attached, so it takes the
    // scratch path too.
    if (dsv != m_dsv || IsWindow(m_rtv.get())) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_scratchFbo);
        AttachTargets(GL_DRAW_FRAMEBUFFER, nullptr, dsv.get());
    }
    const bool hasStencil =
        GlTexture(dsv.get())->GlFormat().attachment == GL_DEPTH_STENCIL_ATTACHMENT;
    const bool clearDepth = clearFlags & kGpuClearDepth;
    // A stencil clear asked of a format without stencil is dropped; the depth clear still runs.
    const bool clearStencil = hasStencil && (clearFlags & kGpuClearStencil);
    const GLint s = stencil;
    // Clears obey the write masks: with depth writes off in the current state, the depth clear
    // would change nothing.
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glDisable(GL_SCISSOR_TEST);
    if (clearDepth && clearStencil)
        glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, s);
    else if (clearDepth)
        glClearBufferfv(GL_DEPTH, 0, &depth);
    else if (clearStencil)
        glClearBufferiv(GL_STENCIL, 0, &s);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFbo());
    ApplyDepth();
    ApplyRaster();
}

// ---------------------------------------------------------------- buffers and read-backs

void* FwGlContext::Map(const FwGpuBufferRef& buffer, FwGpuMap type)
{
    FwGlBuffer* b = GlBuffer(buffer);
    if (!b || b->m_mapped) return nullptr;
    const FwGpuUsage usage = b->Desc().usage;
    // Dynamic buffers map for WriteDiscard alone, staging buffers for any type, and others not at
    // all.
    const bool fits = (usage == FwGpuUsage::Dynamic && type == FwGpuMap::WriteDiscard) ||
                      usage == FwGpuUsage::Staging;
    if (!fits) return nullptr;
    b->m_mapped = true;
    // Points into the CPU copy, so nothing waits for the GPU and the former bytes are still there.
    // Writes to a dynamic buffer reach GL at Unmap.
    return b->Shadow().data();
}

void FwGlContext::Unmap(const FwGpuBufferRef& buffer)
{
    FwGlBuffer* b = GlBuffer(buffer);
    if (!b || !b->m_mapped) return;
    b->m_mapped = false;
    if (b->Desc().usage == FwGpuUsage::Dynamic) b->Upload();
}

void FwGlContext::UpdateSubresource(const FwGpuBufferRef& buffer, const void* data,
                                    uint32_t byteCount)
{
    FwGlBuffer* b = GlBuffer(buffer);
    // Ignored for other usages. Update cuts byteCount to the buffer's size.
    if (b && b->Desc().usage == FwGpuUsage::Default) b->Update(data, byteCount);
}

void FwGlContext::GenerateMips(const FwGpuSrvRef& view)
{
    const FwGlTexture* texture = GlTexture(view.get());
    if (!texture || texture->IsDepth()) return;
    // The scratch unit is used because m_unitTextures is not updated here; on a unit the draws
    // use, the table would stop matching GL.
    glActiveTexture(GL_TEXTURE0 + kGlScratchUnit);
    glBindTexture(GL_TEXTURE_2D, texture->Name());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool FwGlContext::ReadBuffer(const FwGpuBufferRef& buffer, std::vector<uint8_t>& bytes)
{
    FwGlBuffer* b = GlBuffer(buffer);
    return b && b->Read(bytes);
}

bool FwGlContext::ReadTexture(const FwGpuTextureRef& texture, std::vector<uint8_t>& rgba)
{
    const auto* t = static_cast<const FwGlTexture*>(texture.get());
    // Other formats are refused before rgba is touched, since the copy below is fixed at four
    // bytes a texel.
    if (!t || t->Desc().format != FwGpuFormat::Rgba8Unorm) return false;
    const int w = static_cast<int>(t->Desc().width), h = static_cast<int>(t->Desc().height);
    if (t->IsWindow()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scratchFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->Name(),
                               0);
        // An earlier ClearDepthStencilView may have left its depth texture on the scratch
        // framebuffer, so it is taken off before reading.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0,
                               0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, CurrentFbo());
    // GL hands rows over bottom first.
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(bottomUp.size());
    // With h = 4, output row 0 comes from row 3 and output row 3 from row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &bottomUp[(h - 1 - y) * row], row);
    return glGetError() == GL_NO_ERROR;
}

// ---------------------------------------------------------------- draws

bool FwGlContext::PrepareDraw(int32_t baseVertex)
{
    // The program comes first: BindTextures needs its unit list, and without one the draw stops
    // here with m_inputDirty still set for a later draw.
    FwGlProgram* program = CurrentProgram();
    if (!program) return false;
    // ES 3.0 has no base vertex: the attributes start that many vertices on instead.
    if (FW_GL_ES && baseVertex != m_appliedBaseVertex) {
        // Draw passes 0, so a plain draw after an indexed one with a base vertex moves the
        // attributes back.
        m_appliedBaseVertex = baseVertex;
        m_inputDirty = true;
    }
    if (m_inputDirty) ApplyInput();
    BindTextures(*program);
    return true;
}

void FwGlContext::Draw(uint32_t vertexCount, uint32_t startVertex)
{
    if (vertexCount == 0 || !PrepareDraw(0)) return;
    glDrawArrays(FwGlTopology(m_topology), static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(vertexCount));
    ++m_shared->stats.draws;
}

void FwGlContext::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    if (indexCount == 0 || !m_indexBuffer || !PrepareDraw(baseVertex)) return;
    const bool wide = m_indexFormat != FwGpuFormat::R16Uint;
    // A byte offset: start index 6 adds 12 for 16-bit indices and 24 for 32-bit ones. Any format
    // but R16Uint is taken as 32-bit.
    const uintptr_t offset = m_indexOffset + static_cast<uintptr_t>(startIndex) * (wide ? 4 : 2);
#if FW_GL_ES
    glDrawElements(FwGlTopology(m_topology), static_cast<GLsizei>(indexCount),
                   wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(offset));
#else
    glDrawElementsBaseVertex(FwGlTopology(m_topology), static_cast<GLsizei>(indexCount),
                             wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), baseVertex);
#endif
    // Counts only draws that reached GL; those refused above return earlier.
    ++m_shared->stats.draws;
}

void FwGlContext::Finish() { glFinish(); }

}  // namespace fw
