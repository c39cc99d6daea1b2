/*
 * Checks how buffers are created, written and released, and which vertex buffer the renderer picks
 * for a given amount of data. Bytes go in through Create, Write or DrawVertices and come back
 * through Contents, which reads what the device holds. The patterns rise by one per byte, so a
 * shifted or missing byte shows in the comparison.
 */
#include <cstring>
#include <numeric>

#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

class BufferTest : public GpuTest {
protected:
    std::vector<uint8_t> Contents(const FwBuffer& buffer)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Context().ReadBuffer(buffer.Buffer(), bytes));
        return bytes;
    }
    static std::vector<uint8_t> Bytes(size_t count, uint8_t first)
    {
        std::vector<uint8_t> bytes(count);
        std::iota(bytes.begin(), bytes.end(), first);
        return bytes;
    }
};

TEST_F(BufferTest, ConstantBuffersMustBeWholeRegistersAndAreRefusedBeforeTheDevice)
{
    // A constant register is 16 bytes: 96 is six whole registers and passes, while 100 leaves 4
    // bytes over and is refused.
    struct Case {
        uint32_t bind, bytes;
        bool created;
    } cases[] = {
        {kGpuBindConstantBuffer, 100, false},
        {kGpuBindConstantBuffer, 96, true},
        {kGpuBindVertexBuffer, 100, true},
        {kGpuBindConstantBuffer | kGpuBindVertexBuffer, 100, true},  // only "constant alone"
    };
    for (const Case& c : cases) {
        FwBuffer buffer;
        const uint64_t before = Context().Stats().buffersCreated;
        EXPECT_EQ(buffer.Create(c.bind, c.bytes, FwGpuUsage::Dynamic, nullptr), c.created);
        // Earlier cases in the loop also create buffers, so only the difference counts; a refused
        // case must add 0.
        EXPECT_EQ(Context().Stats().buffersCreated - before, c.created ? 1u : 0u);
        EXPECT_EQ(buffer.Size(), c.created ? c.bytes : 0u);
    }
}

TEST_F(BufferTest, DynamicWritesReplaceAndTooManyBytesZeroFill)
{
    FwBuffer buffer;
    const std::vector<uint8_t> initial = Bytes(32, 100);
    ASSERT_TRUE(buffer.Create(kGpuBindVertexBuffer, 32, FwGpuUsage::Dynamic, initial.data()));
    EXPECT_EQ(Contents(buffer), initial);

    const std::vector<uint8_t> exact = Bytes(32, 1);
    buffer.Write(exact.data(), 32);
    EXPECT_EQ(Contents(buffer), exact);

    const std::vector<uint8_t> tooMany = Bytes(48, 7);
    // An oversized write is not cut to fit: the result is 32 zeros, not the first 32 of the 48
    // bytes.
    buffer.Write(tooMany.data(), 48);
    EXPECT_EQ(Contents(buffer), std::vector<uint8_t>(32, 0));

    // Puts non-zero bytes back first, so that the zeros seen next come from the null write and not
    // from the one before.
    buffer.Write(exact.data(), 32);
    buffer.Write(nullptr, 8);
    EXPECT_EQ(Contents(buffer), std::vector<uint8_t>(32, 0));
}

TEST_F(BufferTest, DefaultWritesNeverReadPastTheCallersBytes)
{
    FwBuffer buffer;
    const std::vector<uint8_t> initial = Bytes(32, 100);
    ASSERT_TRUE(buffer.Create(kGpuBindVertexBuffer, 32, FwGpuUsage::Default, initial.data()));
    const std::vector<uint8_t> half = Bytes(16, 1);  // the whole buffer would overrun this
    buffer.Write(half.data(), 16);
    // Bytes 1 to 16 from the write, then 116 to 131 left from the initial data.
    std::vector<uint8_t> expected = half;
    expected.insert(expected.end(), initial.begin() + 16, initial.end());
    EXPECT_EQ(Contents(buffer), expected);

    FwBuffer fixed;
    ASSERT_TRUE(fixed.Create(kGpuBindVertexBuffer, 32, FwGpuUsage::Immutable, initial.data()));
    fixed.Write(half.data(), 16);
    EXPECT_EQ(Contents(fixed), initial);
    // A failed Create also drops what the buffer held: its size goes from 32 to 0.
    EXPECT_FALSE(fixed.Create(kGpuBindVertexBuffer, 32, FwGpuUsage::Immutable, nullptr));
    EXPECT_EQ(fixed.Size(), 0u);
}

TEST_F(BufferTest, VertexArraysGoToTheFirstBucketStrictlyLarger)
{
    // The limits fit sizes that double from 80, so bucket 9 holds 80 << 9 = 40960. The order of
    // the cases matters, since the large buffer keeps its size from one to the next: 45000 finds
    // it at 50000.
    struct Case {
        uint32_t bytes;
        int bucket;  // -1: the large buffer
        uint32_t largeSize;
    } cases[] = {
        {0, 0, 0},          {79, 0, 0},         {80, 1, 0},         {159, 1, 0},
        {160, 2, 0},        {40959, 9, 0},      {40960, -1, 40960},  // no bucket is larger
        {50000, -1, 50000}, {45000, -1, 50000},                      // grows, never shrinks
    };
    for (const Case& c : cases) {
        FwBuffer* chosen = D3d().ChooseVertexBuffer(c.bytes);
        FwBuffer* expected =
            c.bucket < 0 ? &D3d().m_largeVertexBuffer : &D3d().m_vertexBuffers[c.bucket];
        EXPECT_EQ(chosen, expected) << c.bytes << " bytes";
        EXPECT_EQ(D3d().m_largeVertexBuffer.Size(), c.largeSize) << c.bytes << " bytes";
    }
}

TEST_F(BufferTest, ASpriteQuadIsStreamedThroughTheHundredSixtyByteBuffer)
{
    const std::vector<uint8_t> quad = Bytes(80, 3);  // 4 vertices of 20 bytes
    D3d().DrawVertices(FwGpuTopology::TriangleStrip, 4, quad.data(), 20);
    const std::vector<uint8_t> held = Contents(D3d().m_vertexBuffers[1]);
    ASSERT_EQ(held.size(), 160u);
    EXPECT_TRUE(std::equal(quad.begin(), quad.end(), held.begin()));
    // The quad is exactly as big as the first bucket, which is therefore not strictly larger and
    // must stay untouched.
    EXPECT_EQ(Contents(D3d().m_vertexBuffers[0]), std::vector<uint8_t>(80, 0));
}

TEST_F(BufferTest, ReleaseIsSafeToRepeatAndLeavesBuffersInert)
{
    // This buffer outlives the device that made it, so each later call on it has to cope with
    // that.
    FwBuffer buffer;
    ASSERT_TRUE(buffer.Create(kGpuBindVertexBuffer, 16, FwGpuUsage::Dynamic, nullptr));
    D3d().Release();
    D3d().Release();
    EXPECT_EQ(D3d().CreateBlendState(BlendMode::Alpha), nullptr);
    buffer.Write("0123456789abcdef", 16);  // its device is gone: nothing happens
    buffer.Release();
    EXPECT_FALSE(buffer.Create(kGpuBindVertexBuffer, 16, FwGpuUsage::Dynamic, nullptr));
}

}  // namespace
}  // namespace fw::test
