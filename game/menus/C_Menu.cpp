/*
 * Turns one frame of input into a menu's new state and tells the screen, by row id, what was
 * chosen or changed. Step moves the selection, column or value and scrolls last. Panel, Row, RowAt
 * and CellAt work out places from the same sizes and m_first, so what the pointer hits follows the
 * scrolling.
 */
#include "game/menus/C_Menu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/FwPicture.h"

namespace fw {

C_Menu::C_Menu(std::string name, std::string title, std::vector<C_MenuItem> items, float width,
               int shown)
    : m_name(std::move(name)),
      m_title(std::move(title)),
      m_items(std::move(items)),
      m_width(width),
      m_shownMost(shown)
{
}

int C_Menu::Shown() const { return std::min(static_cast<int>(m_items.size()), m_shownMost); }

void C_Menu::Scroll()
{
    // Moves the window no further than needed: with 9 rows shown from row 0, selecting row 9 makes
    // row 1 the first.
    if (m_selected < m_first) m_first = m_selected;
    if (m_selected >= m_first + Shown()) m_first = m_selected - Shown() + 1;
}

std::string C_Menu::SelectedLabel() const
{
    if (m_items.empty()) return {};
    const C_MenuItem& item = m_items[static_cast<size_t>(m_selected)];
    return item.lead.empty() ? item.label : item.lead + "  " + item.label;
}

bool C_Menu::Move(int row, int by)
{
    C_MenuItem& item = Item(row);
    const int count = static_cast<int>(item.values.size());
    const int next = item.value + by;
    // False at either end, so Step reports no change there.
    if (count == 0 || next < 0 || next >= count) return false;
    item.value = next;
    return true;
}

int C_Menu::RowOf(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id) return static_cast<int>(i);
    return -1;
}

void C_Menu::SelectId(int id)
{
    const int row = RowOf(id);
    if (row >= 0) Select(row);
}

void C_Menu::SetColumns(std::vector<std::string> heads, std::vector<float> middles)
{
    m_heads = std::move(heads);
    m_middles = std::move(middles);
}

int C_Menu::CellAt(int row, float x) const
{
    const C_MenuItem& item = m_items[static_cast<size_t>(row)];
    const float left = Row(row).x;
    // Half the gap between the first two columns, which suits evenly spaced ones: middles 500, 680
    // and 860 give 90, so the first cell spans 410 to 590 from the row's left edge. A single
    // column reaches a quarter of the row's width each way.
    const float half =
        m_middles.size() > 1 ? (m_middles[1] - m_middles[0]) / 2 : Row(row).width / 4;
    for (size_t c = 0; c < item.cells.size() && c < m_middles.size(); ++c)
        if (std::fabs(x - (left + m_middles[c])) < half) return static_cast<int>(c);
    return -1;
}

C_Menu::Result C_Menu::Step(const C_MenuInput& in)
{
    Result result;
    const int count = static_cast<int>(m_items.size());
    // An empty menu can only go back; the modulo and Item below need at least one row.
    if (count == 0) {
        result.back = in.back;
        return result;
    }
    const int hovered = in.pointerX >= 0 ? RowAt(in.pointerX, in.pointerY) : -1;
    const int cell = hovered >= 0 ? CellAt(hovered, static_cast<float>(in.pointerX)) : -1;
    // A pointer at rest is ignored, or it would pull the selection back from the keys on every
    // frame.
    if (hovered >= 0 && (in.pointerMoved || in.click)) {
        m_selected = hovered;
        if (cell >= 0) m_column = cell;
    }
    // Adding count keeps the result from going negative: from row 0 of 5, up gives 4 % 5, the last
    // row.
    if (in.up) m_selected = (m_selected + count - 1) % count;
    if (in.down) m_selected = (m_selected + 1) % count;
    C_MenuItem& item = Item(m_selected);
    const bool hasValues = !item.values.empty();
    const int cells = static_cast<int>(item.cells.size());
    if (cells > 0) {
        // The column is shared by all rows, so it is kept when moving up or down and clamped where
        // a row has fewer cells.
        m_column = std::clamp(m_column + (in.right ? 1 : 0) - (in.left ? 1 : 0), 0, cells - 1);
    } else {
        if (in.left && Move(m_selected, -1)) result.changed = item.id;
        if (in.right && Move(m_selected, +1)) result.changed = item.id;
    }
    // A click on a value row steps it down on its left half and up on its right half.
    if (in.click && hovered >= 0) {
        C_MenuItem& clicked = Item(hovered);
        if (!hasValues) {
            // In a row of cells a click between the cells chooses nothing, since no column was
            // picked by it.
            if (clicked.cells.empty() || cell >= 0) result.chosen = clicked.id;
        } else {
            const Box row = Row(hovered);
            const int by = in.pointerX < row.x + row.width * 0.5f ? -1 : +1;
            if (Move(hovered, by)) result.changed = clicked.id;
        }
    }
    if (in.choose) {
        if (!hasValues) {
            result.chosen = item.id;
        } else {
            // Choosing a value row steps through its values and round again.
            item.value = (item.value + 1) % static_cast<int>(item.values.size());
            result.changed = item.id;
        }
    }
    result.back = in.back;
    Scroll();
    return result;
}

C_Menu::Box C_Menu::Panel() const
{
    // With a title of 84, heads of 36, 12 rows of 42 and a foot of 34, the height is 120 + 504 +
    // 34 + 28 = 686.
    const float height =
        TitleHeight() + m_rowHeight * static_cast<float>(Shown()) + m_foot + kPadding;
    return {(kPictureWidth - m_width) / 2, (kPictureHeight - height) / 2, m_width, height};
}

C_Menu::Box C_Menu::Row(int i) const
{
    const Box panel = Panel();
    return {panel.x + kPadding,
            panel.y + TitleHeight() + m_rowHeight * static_cast<float>(i - m_first),
            panel.width - 2 * kPadding, m_rowHeight};
}

int C_Menu::RowAt(int x, int y) const
{
    // Only rows on the panel are tried, as Row also gives places above or below it for those
    // scrolled out.
    for (int i = m_first; i < m_first + Shown(); ++i)
        if (Row(i).Contains(static_cast<float>(x), static_cast<float>(y))) return i;
    return -1;
}

}  // namespace fw
