#pragma once
// Draws menus in the game's look: the scene darkened behind, a soft navy panel, the rows in
// the banner's lettering, the selected row on the banner's yellow.

#include <string>

#include "game/menus/C_MenuText.h"

namespace fw {

class C_Menu;
class FwTexture;

class C_MenuView {
public:
    C_MenuView();
    // The darkened picture with a heading above the menu (empty: none).
    void Draw(const C_Menu& menu, const std::string& heading) const;
    // A panel over the menu with a line or two on it (what a screen waits for).
    void DrawNotice(const std::string& first, const std::string& second) const;
    // A line of small text; x, y are the picture's pixels from its top-left corner.
    void DrawHint(const std::string& text, float x, float y, float height, float align) const;

private:
    // A row of cells: the label, then each cell in its column, the chosen one set off.
    void DrawCells(const C_Menu& menu, int i, const float4& colour) const;
    // A rounded picture stretched to a box without stretching its corners.
    void DrawPanel(const FwTexture* texture, int slice, float x, float y, float w, float h) const;

    C_MenuText m_text;
    FwTexture* m_black = nullptr;
    FwTexture* m_panel = nullptr;
    FwTexture* m_row = nullptr;
};

}  // namespace fw
