// The menus' moves, by keys and by pointer, without drawing anything: rows are named by their
// ids.

#include <gtest/gtest.h>

#include "game/menus/C_Menu.h"

namespace {

using fw::C_Menu;
using fw::C_MenuInput;

// The ids 10 to 12 differ from the row indices 0 to 2, so a mix-up of the two shows. Volume starts
// on its last value, index 2; the other rows have no values and act when chosen.
C_Menu Sample()
{
    return C_Menu("sample", "SAMPLE",
                  {{10, "Go"}, {11, "Volume", {"0%", "50%", "100%"}, 2}, {12, "Back"}}, 600);
}

// The middle of a row, or a point on its left or right part, in picture pixels.
C_MenuInput At(const C_Menu& menu, int row, float across = 0.5f, bool click = false)
{
    // Asks the menu for the row's box, so the tests keep no layout numbers of their own.
    // pointerMoved is set because a pointer that did not move leaves the selection alone.
    const C_Menu::Box box = menu.Row(row);
    C_MenuInput in;
    in.pointerX = static_cast<int>(box.x + box.width * across);
    in.pointerY = static_cast<int>(box.y + box.height / 2);
    in.pointerMoved = true;
    in.click = click;
    return in;
}

TEST(Menu, KeysAndPointerMoveChooseAndChange)
{
    const C_MenuInput up{.up = true}, down{.down = true}, left{.left = true}, right{.right = true},
        choose{.choose = true}, back{.back = true};
    struct Case {
        const char* what;
        int selectedBefore;
        C_MenuInput in;
        // selected is a row index, while chosen and changed are row ids with -1 for none. volume
        // is the index of the value that row 1 holds after the step.
        int selected, chosen, changed, volume;
        bool back;
    };
    // Lends its row positions to the table; each case steps a fresh Sample, which has the same
    // layout.
    const C_Menu layout = Sample();
    // Right and a click on the right half stop at value 2 and report no change, so changed stays
    // -1, whereas choosing goes round from 2 to 0 and reports 11. A click also moves the selection
    // to the row it hits.
    const Case cases[] = {
        {"down", 0, down, 1, -1, -1, 2, false},
        {"up from the top wraps to the bottom", 0, up, 2, -1, -1, 2, false},
        {"down from the bottom wraps to the top", 2, down, 0, -1, -1, 2, false},
        {"choose acts, by its id", 0, choose, 0, 10, -1, 2, false},
        {"left steps a value down", 1, left, 1, -1, 11, 1, false},
        {"right stops at the last value", 1, right, 1, -1, -1, 2, false},
        {"choose steps a value round again", 1, choose, 1, -1, 11, 0, false},
        {"left on a row that acts does nothing", 0, left, 0, -1, -1, 2, false},
        {"back", 1, back, 1, -1, -1, 2, true},
        {"the pointer selects the row it is over", 0, At(layout, 2), 2, -1, -1, 2, false},
        {"a click on a row acts", 1, At(layout, 0, 0.5f, true), 0, 10, -1, 2, false},
        {"a click on a value's left half steps it down", 0, At(layout, 1, 0.2f, true), 1, -1, 11, 1,
         false},
        {"a click on its right half steps it up, held at the end", 0, At(layout, 1, 0.8f, true), 1,
         -1, -1, 2, false},
        {"a click outside every row does nothing", 1,
         C_MenuInput{.click = true, .pointerX = 5, .pointerY = 5, .pointerMoved = true}, 1, -1, -1,
         2, false},
    };
    for (const Case& c : cases) {
        C_Menu menu = Sample();
        menu.Select(c.selectedBefore);
        const C_Menu::Result r = menu.Step(c.in);
        EXPECT_EQ(menu.Selected(), c.selected) << c.what;
        EXPECT_EQ(r.chosen, c.chosen) << c.what;
        EXPECT_EQ(r.changed, c.changed) << c.what;
        EXPECT_EQ(menu.Items()[1].value, c.volume) << c.what;
        EXPECT_EQ(r.back, c.back) << c.what;
    }
}

// A pointer that rests on a row does not take the selection back from the keys.
TEST(Menu, AStillPointerLeavesTheKeysTheirSelection)
{
    C_Menu menu = Sample();
    C_MenuInput resting = At(menu, 0);
    menu.Step(resting);
    // Same position, but no longer moved: down has to take the selection from row 0 to 1 while the
    // pointer still lies over row 0.
    resting.pointerMoved = false;
    resting.down = true;
    menu.Step(resting);
    EXPECT_EQ(menu.Selected(), 1);
    EXPECT_EQ(menu.SelectedLabel(), "Volume");
}

// Rows sit inside the panel, one under another, and none overlaps the next.
TEST(Menu, RowsStackInsideThePanel)
{
    const C_Menu menu = Sample();
    const C_Menu::Box panel = menu.Panel();
    for (int i = 0; i < 3; ++i) {
        const C_Menu::Box row = menu.Row(i);
        EXPECT_GE(row.x, panel.x);
        EXPECT_LE(row.x + row.width, panel.x + panel.width);
        EXPECT_GE(row.y, panel.y);
        EXPECT_LE(row.y + row.height, panel.y + panel.height);
        if (i > 0) {
            EXPECT_GE(row.y, menu.Row(i - 1).y + menu.Row(i - 1).height);
        }
        // A box may start between two pixels and the cast rounds down, so the corner itself could
        // fall outside: 100.5 would become 100. One pixel further in, 101.5 becomes 101, inside
        // the row.
        EXPECT_EQ(menu.RowAt(static_cast<int>(row.x + 1), static_cast<int>(row.y + 1)), i);
    }
}

}  // namespace

// A row of cells: left and right pick the cell, choosing or a click on a cell acts on the row.
TEST(Menu, ARowOfCellsPicksACell)
{
    C_Menu menu("table", "TABLE", {{7, "Jump"}, {8, "Back"}}, 1000);
    menu.Item(0).cells = {"Space", "-", "A"};
    // The offsets count from the row's left edge: a click at 680 lands on cell 1, and one at 60,
    // left of the first cell at 500, on none.
    menu.SetColumns({"Key", "Second key", "Pad"}, {500, 680, 860});
    EXPECT_EQ(menu.Step(C_MenuInput{.right = true}).chosen, C_Menu::kNone);
    menu.Step(C_MenuInput{.right = true});
    menu.Step(C_MenuInput{.right = true});
    EXPECT_EQ(menu.Column(), 2) << "held at the last cell";
    EXPECT_EQ(menu.Items()[0].value, 0);
    EXPECT_EQ(menu.Step(C_MenuInput{.choose = true}).chosen, 7);
    const C_Menu::Box row = menu.Row(0);
    C_MenuInput click;
    click.pointerX = static_cast<int>(row.x + 680);
    click.pointerY = static_cast<int>(row.y + row.height / 2);
    click.pointerMoved = click.click = true;
    // One click does both: it moves the column from 2 to 1 and acts on the row.
    EXPECT_EQ(menu.Step(click).chosen, 7);
    EXPECT_EQ(menu.Column(), 1);
    click.pointerX = static_cast<int>(row.x + 60);
    EXPECT_EQ(menu.Step(click).chosen, C_Menu::kNone) << "a click on the label picks no cell";
}
