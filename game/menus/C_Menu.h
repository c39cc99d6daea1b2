#pragma once
// A list menu: rows that act when chosen, and rows that hold one of a list of values.
// It knows where its rows sit on the picture, so the pointer can pick them.

#include <string>
#include <utility>
#include <vector>

#include "game/menus/C_MenuInput.h"

namespace fw {

struct C_MenuItem {
    C_MenuItem(std::string label, std::vector<std::string> values = {}, int value = 0,
               std::string detail = {})
        : label(std::move(label)),
          values(std::move(values)),
          value(value),
          detail(std::move(detail))
    {
    }
    std::string label;
    std::vector<std::string> values;  // empty: a row that acts when chosen
    int value = 0;
    std::string detail;  // shown on the right of a row that acts (a best time)
    // A short column before the label, right-aligned, so labels line up after it (a stage's
    // number); the trace names the row by both.
    std::string lead;
};

class C_Menu {
public:
    // At most `shown` rows are on the panel at once; the rest scroll into it.
    C_Menu(std::string name, std::string title, std::vector<C_MenuItem> items, float width,
           int shown = 9);

    struct Result {
        int chosen = -1;   // a row that acts
        int changed = -1;  // a row whose value moved
        bool back = false;
    };
    Result Step(const C_MenuInput& in);

    const std::string& Name() const { return m_name; }
    const std::string& Title() const { return m_title; }
    const std::vector<C_MenuItem>& Items() const { return m_items; }
    C_MenuItem& Item(int i) { return m_items[static_cast<size_t>(i)]; }
    int Selected() const { return m_selected; }
    void Select(int i)
    {
        m_selected = i;
        Scroll();
    }
    // The rows on the panel: [First(), First() + Shown()).
    int First() const { return m_first; }
    int Shown() const;
    // The selected row's label, as shown.
    std::string SelectedLabel() const;

    // Picture pixels, top-left origin.
    struct Box {
        float x = 0, y = 0, width = 0, height = 0;
        bool Contains(float px, float py) const
        {
            return px >= x && px < x + width && py >= y && py < y + height;
        }
    };
    Box Panel() const;
    // Where row i is drawn while it is on the panel.
    Box Row(int i) const;
    // The row under the point, or -1.
    int RowAt(int x, int y) const;

    static constexpr float kRowHeight = 58, kTitleHeight = 110, kPadding = 28;
    // Room above the rows: the title's, or only the panel's edge.
    float TitleHeight() const { return m_title.empty() ? kPadding : kTitleHeight; }

private:
    // One step of a value row, held at its ends.
    bool Move(int row, int by);
    // Keeps the selected row on the panel.
    void Scroll();

    std::string m_name, m_title;
    std::vector<C_MenuItem> m_items;
    float m_width;
    int m_shownMost;
    int m_selected = 0;
    int m_first = 0;
};

}  // namespace fw
