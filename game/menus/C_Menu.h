#pragma once
// A list menu: rows that act when chosen, rows that hold one of a list of values, and rows of
// cells in columns (one cell of the row is chosen at a time). Each row carries an id its screen
// acts on; the label is only shown. It knows where its rows sit on the picture, so the pointer
// can pick them.

#include <string>
#include <utility>
#include <vector>

#include "game/menus/C_MenuInput.h"

namespace fw {

struct C_MenuItem {
    C_MenuItem(int id, std::string label, std::vector<std::string> values = {}, int value = 0,
               std::string detail = {})
        : id(id),
          label(std::move(label)),
          values(std::move(values)),
          value(value),
          detail(std::move(detail))
    {
    }
    int id;  // what the row stands for, to its screen (0 and up)
    std::string label;
    std::vector<std::string> values;  // empty: a row that acts when chosen
    int value = 0;
    std::string detail;  // shown on the right of a row that acts (a best time)
    // A short column before the label, right-aligned, so labels line up after it (a stage's
    // number); the trace names the row by both.
    std::string lead;
    // Cells in the menu's columns (a row of a table): left and right pick one, choosing acts
    // on it.
    std::vector<std::string> cells;
};

class C_Menu {
public:
    // At most `shown` rows are on the panel at once; the rest scroll into it.
    C_Menu(std::string name, std::string title, std::vector<C_MenuItem> items, float width,
           int shown = 9);

    static constexpr int kNone = -1;
    // Rows by their ids.
    struct Result {
        int chosen = kNone;   // a row that acts (a row of cells: on its cell Column())
        int changed = kNone;  // a row whose value moved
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
    // The row with this id, or -1; selecting it (when it is there).
    int RowOf(int id) const;
    void SelectId(int id);
    int SelectedId() const { return m_items.empty() ? kNone : m_items[size_t(m_selected)].id; }
    // A table: the heads of its columns, and where each column's middle lies from a row's
    // left edge.
    void SetColumns(std::vector<std::string> heads, std::vector<float> middles);
    const std::vector<std::string>& Heads() const { return m_heads; }
    float ColumnMiddle(int column) const { return m_middles[size_t(column)]; }
    int Column() const { return m_column; }
    void SelectColumn(int column) { m_column = column; }
    // Rows this high (kRowHeight unless set), and a strip this high below them for a hint.
    void SetRowHeight(float height) { m_rowHeight = height; }
    void SetFoot(float height) { m_foot = height; }
    float RowHeight() const { return m_rowHeight; }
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
    static constexpr float kHeadHeight = 36;
    // Room above the rows: the title's (and the column heads'), or only the panel's edge.
    float TitleBand() const { return m_title.empty() ? kPadding : m_titleHeight; }
    float TitleHeight() const { return TitleBand() + (m_heads.empty() ? 0 : kHeadHeight); }
    void SetTitleHeight(float height) { m_titleHeight = height; }

private:
    // One step of a value row, held at its ends.
    bool Move(int row, int by);
    // Keeps the selected row on the panel.
    void Scroll();
    // The cell of a row of cells under x, or -1.
    int CellAt(int row, float x) const;

    std::string m_name, m_title;
    std::vector<C_MenuItem> m_items;
    float m_width;
    int m_shownMost;
    int m_selected = 0;
    int m_first = 0;
    std::vector<std::string> m_heads;
    std::vector<float> m_middles;
    int m_column = 0;
    float m_rowHeight = kRowHeight, m_foot = 0, m_titleHeight = kTitleHeight;
};

}  // namespace fw
