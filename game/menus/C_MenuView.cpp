/*
 * Draws menus through the sprite layer, with textures and lettering fetched at construction.
 * Layout comes from C_Menu in picture pixels from the top left, and SpriteX and SpriteY convert it
 * for the draw calls. Draw works from back to front: the darkening, the heading, the panel, its
 * titles, then the rows in view, handing a row with cells to DrawCells. It begins and ends the
 * layer itself, while DrawNotice and DrawHint join a layer that is already begun.
 */
#include "game/menus/C_MenuView.h"

#include <algorithm>

#include "assets/FwGameSystem.h"
#include "game/menus/C_Menu.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwPicture.h"

namespace fw {

namespace {

constexpr float kDarken = 0.55f;
// How much of each edge of the panel pictures keeps its size: their corners.
constexpr int kPanelSlice = 32, kRowSlice = 20;
const float4 kWhite{1, 1, 1, 1};
const float4 kDim{0.82f, 0.88f, 0.95f, 1};
const float4 kHeading{1.0f, 0.86f, 0.45f, 1};

// Picture pixels (top-left origin) to the sprite layer's (centre origin, +y up).
float SpriteX(float x) { return x - 640; }
// y is flipped as well as shifted: 0 at the picture's top becomes 360, the middle 360 becomes 0
// and 720 becomes -360.
float SpriteY(float y) { return 360 - y; }

}  // namespace

C_MenuView::C_MenuView()
{
    m_text.Load();
    FwGameSystem* system = GetGameSystem();
    // These are plain pointers that the view does not delete. The game system must exist before a
    // view is made.
    m_black = system->GetTexture("Data/Texture/Image/Black.png");
    m_panel = system->GetTexture("Data/Texture/Image/MenuPanel.png");
    m_row = system->GetTexture("Data/Texture/Image/MenuRow.png");
}

void C_MenuView::DrawPanel(const FwTexture* texture, int slice, float x, float y, float w,
                           float h) const
{
    if (!texture) return;
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const int tw = static_cast<int>(texture->Width()), th = static_cast<int>(texture->Height());
    const int s = slice;
    // Picture and box are both cut into three columns and three rows; the corners keep their size
    // and the rest stretches. A box 300 wide with a slice of 32 gets columns of 32, 236 and 32,
    // starting at x, x + 32 and x + 268.
    const int srcX[3] = {0, s, tw - s}, srcW[3] = {s, tw - 2 * s, s};
    const int srcY[3] = {0, s, th - s}, srcH[3] = {s, th - 2 * s, s};
    const float dstX[3] = {x, x + s, x + w - s}, dstW[3] = {float(s), w - 2 * s, float(s)};
    const float dstY[3] = {y, y + s, y + h - s}, dstH[3] = {float(s), h - 2 * s, float(s)};
    sprite.SetTransform(float4x4::Identity());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // A box no larger than two slices has no middle to draw, just its corners.
            if (dstW[c] <= 0 || dstH[r] <= 0) continue;
            // Lower-left corner of the piece in the sprite layer's pixels.
            sprite.DrawTexture(texture, static_cast<int>(SpriteX(dstX[c])),
                               static_cast<int>(SpriteY(dstY[r] + dstH[r])),
                               static_cast<int>(dstW[c]), static_cast<int>(dstH[r]),
                               SpriteRect{srcX[c], srcY[r], srcW[c], srcH[r]}, float4{1, 1, 1, 1},
                               {0, 0});
        }
}

void C_MenuView::Draw(const C_Menu& menu, const std::string& heading) const
{
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    sprite.Begin(true, true);
    sprite.SetTransform(float4x4::Identity());
    // The origin {0.5, 0.5} puts the quad's middle at 0, 0, the centre of the picture. Drawn
    // first, it dims the scene and not the menu.
    sprite.DrawTexture(m_black, 0, 0, kPictureWidth, kPictureHeight,
                       SpriteRect{0, 0, kPictureWidth, kPictureHeight}, float4{1, 1, 1, kDarken},
                       {0.5f, 0.5f});
    const C_Menu::Box panel = menu.Panel();
    if (!heading.empty()) m_text.Draw(heading, 0, SpriteY(panel.y - 60), 84, kHeading, 0.5f);
    DrawPanel(m_panel, kPanelSlice, panel.x, panel.y, panel.width, panel.height);
    if (!menu.Title().empty())
        m_text.Draw(menu.Title(), 0, SpriteY(panel.y + menu.TitleBand() * 0.5f + 4), 50, kHeading,
                    0.5f);
    const auto& heads = menu.Heads();
    const float left = panel.x + C_Menu::kPadding;
    // DrawCells adds the same ColumnMiddle to row.x, so heads and cells line up as long as row.x
    // equals left.
    for (size_t c = 0; c < heads.size(); ++c)
        m_text.Draw(heads[c], SpriteX(left + menu.ColumnMiddle(static_cast<int>(c))),
                    SpriteY(panel.y + menu.TitleBand() + C_Menu::kHeadHeight * 0.5f), 26, kDim,
                    0.5f);
    // Text fits rows lower than the usual.
    const float size = std::min(34.0f, menu.RowHeight() * 0.72f);
    const float middleSize = std::min(36.0f, menu.RowHeight() * 0.76f);
    const auto& items = menu.Items();
    // The lead column is as wide as its widest entry, so every label after it lines up.
    float leadWidth = 0;
    // Measured over all items, not just those shown, so the column keeps its width while the list
    // scrolls, and at 34, the largest size, so the leads of lower rows fit too.
    for (const C_MenuItem& item : items)
        if (!item.lead.empty()) leadWidth = std::max(leadWidth, m_text.Width(item.lead, 34));
    for (int i = menu.First(); i < menu.First() + menu.Shown(); ++i) {
        const C_Menu::Box row = menu.Row(i);
        const bool selected = i == menu.Selected();
        if (selected) DrawPanel(m_row, kRowSlice, row.x, row.y + 3, row.width, row.height - 6);
        const float y = SpriteY(row.y + row.height * 0.5f);
        const float4& colour = selected ? kWhite : kDim;
        const C_MenuItem& item = items[static_cast<size_t>(i)];
        // What a row carries decides its layout, and the order of these tests matters: cells win
        // over everything, values win over a lead or a detail, and a row with just a label is
        // centred.
        if (!item.cells.empty()) {
            DrawCells(menu, i, colour);
            continue;
        }
        if (item.values.empty() && !item.lead.empty()) {
            const float left = row.x + 26;
            m_text.Draw(item.lead, SpriteX(left + leadWidth), y, size, colour, 1);
            m_text.Draw(item.label, SpriteX(left + leadWidth + 24), y, size, colour, 0);
            if (!item.detail.empty())
                m_text.Draw(item.detail, SpriteX(row.x + row.width - 26), y, size, colour, 1);
            continue;
        }
        if (item.values.empty() && !item.detail.empty()) {
            m_text.Draw(item.label, SpriteX(row.x + 26), y, size, colour, 0);
            m_text.Draw(item.detail, SpriteX(row.x + row.width - 26), y, size, colour, 1);
            continue;
        }
        if (item.values.empty()) {
            m_text.Draw(item.label, 0, y, middleSize, colour, 0.5f);
            continue;
        }
        m_text.Draw(item.label, SpriteX(row.x + 26), y, size, colour, 0);
        const std::string value = item.values[static_cast<size_t>(item.value)];
        const bool first = item.value == 0,
                   last = item.value + 1 == static_cast<int>(item.values.size());
        const float right = SpriteX(row.x + row.width - 26);
        // The arrows show which way the value can still go.
        m_text.Draw(last ? " " : "\u25B6", right, y, 30, colour, 1);
        // The value stops 44 pixels short of the right edge to leave room for the arrow. With
        // right at 500 and a value 100 wide, it spans 356 to 456 and the left arrow ends at 344,
        // 12 pixels before it.
        m_text.Draw(value, right - 44, y, size, colour, 1);
        const float valueWidth = m_text.Width(value, size);
        if (!first) m_text.Draw("\u25C0", right - 56 - valueWidth, y, 30, colour, 1);
    }
    // More rows than the panel holds: a mark at the edge that has more.
    if (menu.First() > 0)
        m_text.Draw("\u25B2", 0, SpriteY(panel.y + menu.TitleHeight() - 12), 24, kDim, 0.5f);
    if (menu.First() + menu.Shown() < static_cast<int>(items.size()))
        m_text.Draw("\u25BC", 0, SpriteY(panel.y + panel.height - 14), 24, kDim, 0.5f);
    sprite.End();
}

void C_MenuView::DrawCells(const C_Menu& menu, int i, const float4& colour) const
{
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const C_Menu::Box row = menu.Row(i);
    const C_MenuItem& item = menu.Items()[static_cast<size_t>(i)];
    const float size = std::min(34.0f, menu.RowHeight() * 0.72f);
    const float cellSize = size * 0.9f;
    const float y = SpriteY(row.y + row.height * 0.5f);
    m_text.Draw(item.label, SpriteX(row.x + 26), y, size, colour, 0);
    // Half the widest plate allowed; being applied last, it wins over the minimum of 48 below.
    // With column middles 200 apart it is 200 / 2 - 6 = 94, which would keep plates in
    // neighbouring columns 12 pixels apart.
    const float most =
        item.cells.size() > 1 ? (menu.ColumnMiddle(1) - menu.ColumnMiddle(0)) / 2 - 6 : 90;
    for (size_t c = 0; c < item.cells.size(); ++c) {
        const float middle = row.x + menu.ColumnMiddle(static_cast<int>(c));
        if (i == menu.Selected() && static_cast<int>(c) == menu.Column()) {
            // The chosen cell on a dark plate within the selected row, as wide as its text.
            const float half =
                std::min(most, std::max(m_text.Width(item.cells[c], cellSize) / 2 + 16, 48.0f));
            sprite.SetTransform(float4x4::Identity());
            sprite.DrawTexture(m_black, static_cast<int>(SpriteX(middle - half)),
                               static_cast<int>(SpriteY(row.y + row.height - 7)),
                               static_cast<int>(2 * half), static_cast<int>(row.height - 14),
                               SpriteRect{0, 0, 4, 4}, float4{1, 1, 1, 0.5f}, {0, 0});
        }
        m_text.Draw(item.cells[c], SpriteX(middle), y, cellSize, colour, 0.5f);
    }
}

void C_MenuView::DrawNotice(const std::string& first, const std::string& second) const
{
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const bool begun = sprite.Begun();
    if (!begun) sprite.Begin(true, true);
    // The sizes 34 and 28 must match those drawn below, or long text could outgrow the panel.
    // Short text still gets 400 + 80 = 480, and longer text has 40 pixels on both sides.
    const float width = std::max({m_text.Width(first, 34), m_text.Width(second, 28), 400.0f}) + 80;
    const float height = second.empty() ? 110 : 150;
    const float x = (kPictureWidth - width) / 2, y = (kPictureHeight - height) / 2;
    // The menu under it darkened again, so that it does not show through.
    sprite.SetTransform(float4x4::Identity());
    sprite.DrawTexture(m_black, 0, 0, kPictureWidth, kPictureHeight,
                       SpriteRect{0, 0, kPictureWidth, kPictureHeight}, float4{1, 1, 1, kDarken},
                       {0.5f, 0.5f});
    DrawPanel(m_panel, kPanelSlice, x, y, width, height);
    const float middle = y + height / 2;
    // A single line sits on the panel's middle; two lines move to 22 above and 26 below it.
    m_text.Draw(first, 0, SpriteY(second.empty() ? middle : middle - 22), 34, kHeading, 0.5f);
    if (!second.empty()) m_text.Draw(second, 0, SpriteY(middle + 26), 28, kWhite, 0.5f);
    if (!begun) sprite.End();
}

void C_MenuView::DrawHint(const std::string& text, float x, float y, float height,
                          float align) const
{
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const bool begun = sprite.Begun();
    if (!begun) sprite.Begin(true, true);
    // align keeps the meaning it has in C_MenuText::Draw, and y is the middle of the line, not its
    // top.
    m_text.Draw(text, SpriteX(x), SpriteY(y), height, kWhite, align);
    if (!begun) sprite.End();
}

}  // namespace fw
