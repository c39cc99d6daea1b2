#include "game/menus/C_Menu.h"

#include <algorithm>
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
    if (count == 0 || next < 0 || next >= count) return false;
    item.value = next;
    return true;
}

C_Menu::Result C_Menu::Step(const C_MenuInput& in)
{
    Result result;
    const int count = static_cast<int>(m_items.size());
    if (count == 0) {
        result.back = in.back;
        return result;
    }
    const int hovered = in.pointerX >= 0 ? RowAt(in.pointerX, in.pointerY) : -1;
    if (hovered >= 0 && (in.pointerMoved || in.click)) m_selected = hovered;
    if (in.up) m_selected = (m_selected + count - 1) % count;
    if (in.down) m_selected = (m_selected + 1) % count;
    C_MenuItem& item = Item(m_selected);
    const bool hasValues = !item.values.empty();
    if (in.left && Move(m_selected, -1)) result.changed = m_selected;
    if (in.right && Move(m_selected, +1)) result.changed = m_selected;
    // A click on a value row steps it down on its left half and up on its right half.
    if (in.click && hovered >= 0) {
        if (!hasValues) {
            result.chosen = hovered;
        } else {
            const Box row = Row(hovered);
            const int by = in.pointerX < row.x + row.width * 0.5f ? -1 : +1;
            if (Move(hovered, by)) result.changed = hovered;
        }
    }
    if (in.choose) {
        if (!hasValues) {
            result.chosen = m_selected;
        } else {
            // Choosing a value row steps through its values and round again.
            item.value = (item.value + 1) % static_cast<int>(item.values.size());
            result.changed = m_selected;
        }
    }
    result.back = in.back;
    Scroll();
    return result;
}

C_Menu::Box C_Menu::Panel() const
{
    const float height = TitleHeight() + kRowHeight * static_cast<float>(Shown()) + kPadding;
    return {(kPictureWidth - m_width) / 2, (kPictureHeight - height) / 2, m_width, height};
}

C_Menu::Box C_Menu::Row(int i) const
{
    const Box panel = Panel();
    return {panel.x + kPadding,
            panel.y + TitleHeight() + kRowHeight * static_cast<float>(i - m_first),
            panel.width - 2 * kPadding, kRowHeight};
}

int C_Menu::RowAt(int x, int y) const
{
    for (int i = m_first; i < m_first + Shown(); ++i)
        if (Row(i).Contains(static_cast<float>(x), static_cast<float>(y))) return i;
    return -1;
}

}  // namespace fw
