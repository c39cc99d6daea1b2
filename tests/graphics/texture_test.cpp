/*
 * Checks the path from encoded image bytes through the decoder and FwTexture to pixels on the
 * screen, and the views made for depth textures. Most inputs are encoded in memory with
 * stb_image_write, then either written to a temporary file for FwTexture::Load or handed straight
 * to FwDecodeImage. Good images are drawn and read back; bad ones must be refused and leave no
 * views, path or pixels behind. The damaged images come from a fixed seed, so a failure can be
 * repeated.
 */
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "graphics/FwImage.h"
#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

const Rgba kBlack{0, 0, 0, 255};

// Top-left red, top-right green, bottom-left blue, bottom-right white.
const std::vector<uint8_t> kQuadrants = {255, 0, 0,   255, 0,   255, 0,   255,
                                         0,   0, 255, 255, 255, 255, 255, 255};

// Output callback for the stb writers, which may call it several times for one image; context is
// the vector that collects the pieces in order.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out;
    // The last argument is the row stride in bytes. The result is not checked: a failed encode
    // shows up as missing or incomplete bytes.
    stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::vector<uint8_t> EncodeBmp(int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out;
    stbi_write_bmp_to_func(Append, &out, w, h, 4, rgba.data());
    return out;
}

std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = TempPath(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the path. Binary mode keeps newline bytes as they are, and an empty vector
    // gives an empty file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

class TextureTest : public GpuTest {
protected:
    // Draws the texture 1:1 with its top-left texel at screen pixel (640, 360 - height).
    void DrawAtCentre(const FwTexture& texture)
    {
        Clear(kBlack);
        Shaders().m_spriteShader.SetTransform({});
        Shaders().m_spriteShader.DrawTexture(&texture, 0, 0, texture.Width(), texture.Height(),
                                             std::nullopt, float4{1, 1, 1, 1}, {0, 0});
        ReadScreen();
    }
};

TEST_F(TextureTest, LoadsImagesWhateverTheirNameWithTheTopRowFirst)
{
    std::vector<uint8_t> tga;
    stbi_write_tga_to_func(Append, &tga, 2, 2, 4, kQuadrants.data());
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"quadrants.png", EncodePng(2, 2, kQuadrants)},
        {"quadrants.bmp", EncodeBmp(2, 2, kQuadrants)},
        {"tga_named.png", tga},  // the decoders are chosen by content, not by name
    };
    for (const Case& c : cases) {
        const std::string path = WriteBytes(c.name, c.bytes);
        FwTexture texture;
        ASSERT_TRUE(texture.Load(path, false, false, false)) << c.name;
        EXPECT_EQ(texture.m_filepath, path);
        EXPECT_EQ(texture.m_desc.format, FwGpuFormat::Rgba8Unorm);
        EXPECT_EQ(texture.m_desc.mipLevels, 1u);
        // A texture loaded from a file can be sampled, but is neither a render target nor a depth
        // target.
        EXPECT_TRUE(texture.m_srv && !texture.m_rtv && !texture.m_dsv);
        DrawAtCentre(texture);
        // Drawn up and right from the centre, the 2 x 2 image covers columns 640 and 641 and rows
        // 358 and 359, so the top row of the file is at 358.
        EXPECT_EQ(Pixel(640, 358), (Rgba{255, 0, 0, 255})) << c.name;
        EXPECT_EQ(Pixel(641, 358), (Rgba{0, 255, 0, 255})) << c.name;
        EXPECT_EQ(Pixel(640, 359), (Rgba{0, 0, 255, 255})) << c.name;
        EXPECT_EQ(Pixel(641, 359), (Rgba{255, 255, 255, 255})) << c.name;
    }
}

TEST_F(TextureTest, MipmapsAreGeneratedOnRequest)
{
    const std::string path = WriteBytes("mips.png", EncodePng(2, 2, kQuadrants));
    FwTexture texture;
    ASSERT_TRUE(texture.Load(path, false, false, true));
    // Two levels: 2 x 2 and 1 x 1.
    EXPECT_EQ(texture.m_desc.mipLevels, 2u);
}

TEST_F(TextureTest, BadFilesLeaveTheTextureEmptyEvenAfterAGoodOne)
{
    const std::vector<uint8_t> png = EncodePng(2, 2, kQuadrants);
    const std::string good = WriteBytes("good.png", png);
    // A path that exists but is no regular file. The call does not fail when an earlier run left
    // the directory behind.
    std::filesystem::create_directories(TempPath("a_directory.png"));
    // The truncated file keeps 40 bytes: the 8-byte PNG signature, the 25-byte header chunk and 7
    // bytes more. Its size can still be read, but its pixels cannot.
    const std::string cases[] = {
        "",
        TempPath("missing.png"),
        WriteBytes("empty.png", {}),
        WriteBytes("text.png", {'h', 'e', 'l', 'l', 'o'}),
        WriteBytes("truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + 40)),
        TempPath("a_directory.png"),
    };
    for (const std::string& path : cases) {
        FwTexture texture;
        // Loading a good image first gives the texture views and a path, so the checks below prove
        // that a failed load clears them instead of merely finding them unset.
        ASSERT_TRUE(texture.Load(good, false, false, false));
        EXPECT_FALSE(texture.Load(path, false, false, false)) << path;
        EXPECT_FALSE(texture.m_srv || texture.m_rtv || texture.m_dsv) << path;
        EXPECT_TRUE(texture.m_filepath.empty()) << path;
    }
}

// Truncated and corrupted PNG and BMP bytes: the decoder may refuse or accept them, but
// never crashes, and whatever it accepts is a whole image of a sane size.
TEST_F(TextureTest, DamagedImagesNeverCrashTheDecoder)
{
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps, which is well defined. The shift drops the low bits, which repeat
    // after short periods in a generator of this kind.
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    int loaded = 0;
    for (const std::vector<uint8_t>& original :
         {EncodePng(16, 16, pixels), EncodeBmp(16, 16, pixels)}) {
        std::vector<std::vector<uint8_t>> damaged;
        for (size_t length = 0; length < original.size(); ++length)
            damaged.emplace_back(original.begin(), original.begin() + length);
        // Besides a cut at every length, 1500 copies get one to four bytes overwritten. A new byte
        // may equal the old one, so some copies can still be whole images.
        for (int i = 0; i < 1500; ++i) {
            std::vector<uint8_t> bytes = original;
            // In an assignment the right side is evaluated first, so the new byte is drawn before
            // its position. Splitting this the other way round would change the whole sequence.
            for (uint32_t n = next() % 4 + 1; n > 0; --n)
                bytes[next() % bytes.size()] = next() & 0xff;
            damaged.push_back(std::move(bytes));
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            FwImage image;
            if (FwDecodeImage(damaged[i], image)) {
                ++loaded;
                ASSERT_TRUE(image.width > 0 && image.height > 0);
                ASSERT_LE(image.width, static_cast<uint32_t>(kMaxImageSide));
                ASSERT_LE(image.height, static_cast<uint32_t>(kMaxImageSide));
                const size_t texel = image.format == FwGpuFormat::Rgba8Unorm ? 4 : 8;
                // The width is widened to size_t first, so the product is not computed in 32 bits.
                ASSERT_EQ(image.pixels.size(), size_t{image.width} * image.height * texel);
            }
            // Index 0, the empty input, is among those taken. The result of Load is ignored
            // because either answer is allowed; the same file is overwritten each time.
            if (i % 97 == 0) {  // now and then the whole way, through a file and the GPU
                FwTexture texture;
                texture.Load(WriteBytes("damaged.img", damaged[i]), false, false, false);
            }
        }
    }
    // Without this the test would also pass with a decoder that refuses everything.
    EXPECT_GT(loaded, 0);
}

TEST_F(TextureTest, HeadersClaimingHugeImagesAreRefused)
{
    std::vector<uint8_t> wide = EncodeBmp(2, 2, kQuadrants);
    const int32_t huge = 1 << 20;
    std::memcpy(&wide[18], &huge, 4);  // BITMAPINFOHEADER width, past the side limit
    std::vector<uint8_t> square = EncodeBmp(2, 2, kQuadrants);
    const int32_t side = 5000;  // within the side limit, 25 million pixels
    // In a BMP the width is at byte 18 and the height at byte 22, after the 14-byte file header
    // and the 4-byte header size. The pixel data still is that of a 2 x 2 image.
    std::memcpy(&square[18], &side, 4);
    std::memcpy(&square[22], &side, 4);
    // The fuzzer's find: 17 bytes of TGA header claiming 16199 x 16197 pixels.
    const std::vector<uint8_t> tga = {0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x02, 0xed, 0x08,
                                      0x23, 0x2b, 0x52, 0x47, 0x3f, 0x45, 0x3f, 0x0f};
    for (const auto& bytes : {wide, square, tga}) {
        FwImage image;
        EXPECT_FALSE(FwDecodeImage(bytes, image));
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST_F(TextureTest, DepthTexturesAreViewedThroughTheirTypelessFamily)
{
    // The resource has a typeless format, so that one view can read it as depth and the other as a
    // colour channel.
    struct Case {
        FwGpuFormat format, depthView, shaderView;
    } cases[] = {
        {FwGpuFormat::R32Typeless, FwGpuFormat::D32Float, FwGpuFormat::R32Float},
        {FwGpuFormat::R24G8Typeless, FwGpuFormat::D24UnormS8Uint, FwGpuFormat::R24UnormX8Typeless},
        {FwGpuFormat::R16Typeless, FwGpuFormat::D16Unorm, FwGpuFormat::R16Unorm},
    };
    UseIdentityCamera();
    auto white = MakeTexture(1, 1, {255, 255, 255, 255});
    for (const Case& c : cases) {
        FwGpuTextureDesc desc;
        desc.width = desc.height = 64;
        desc.mipLevels = desc.arraySize = desc.sampleCount = 1;
        desc.format = c.format;
        desc.bindFlags = kGpuBindDepthStencil | kGpuBindShaderResource;
        FwTexture depth;
        ASSERT_TRUE(depth.CreateFromDesc(desc, nullptr));
        ASSERT_TRUE(depth.m_dsv && depth.m_srv);
        EXPECT_FALSE(depth.m_rtv);
        EXPECT_EQ(depth.m_dsv->Format(), c.depthView);
        EXPECT_EQ(depth.m_srv->Format(), c.shaderView);

        // Depth written through the depth view is read back through the shader view.
        Context().SetRenderTargets(nullptr, depth.m_dsv);
        Context().ClearDepthStencilView(depth.m_dsv, kGpuClearDepth | kGpuClearStencil, 1.0f, 0);
        // The quad's depth of 0.5 passes against the cleared 1.0 and is stored; the white colour
        // goes nowhere, as no colour target is bound.
        DrawEffect(EffectQuad(1.0f, 0.5f, {1, 1, 1, 1}), white.get());
        // The screen's targets must be back before the texture is drawn: sampling a texture while
        // it is bound as the depth target has no defined result.
        Context().SetRenderTargets(D3d().m_backBuffer->m_rtv, D3d().m_depthBuffer->m_dsv);
        DrawAtCentre(depth);
        // The 64 x 64 sprite covers columns 640 to 703 and rows 296 to 359, so this pixel is
        // inside it. The depth arrives in red alone: 0.5 * 255 is about 128.
        EXPECT_TRUE(Near(Pixel(660, 340), {128, 0, 0, 255}));
        // A second value, 0.25 * 255 = 64 rounded, shows that the shader view follows later
        // changes to the depth.
        Context().ClearDepthStencilView(depth.m_dsv, kGpuClearDepth, 0.25f, 0);
        DrawAtCentre(depth);
        EXPECT_TRUE(Near(Pixel(660, 340), {64, 0, 0, 255}));
    }
}

}  // namespace
}  // namespace fw::test
