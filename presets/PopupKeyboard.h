#pragma once

// Keyboard rules shared by the two preset popups.
namespace PopupKeyboard
{
// Where an up or down arrow moves a popup's keyboard selection: it starts from the selected row,
// else from the hovered one, and stops at the first and the last row. `moved` tells whether the
// selection left its row, so the popup scrolls it into view and repaints.
struct RowStep
{
    int row;
    bool moved;
};

RowStep stepRowSelection (int selectedRow, int hoveredRow, int numRows, bool up);
} // namespace PopupKeyboard
