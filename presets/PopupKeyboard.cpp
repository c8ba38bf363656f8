#include "presets/PopupKeyboard.h"

#include <algorithm>

namespace PopupKeyboard
{
RowStep stepRowSelection (int selectedRow, int hoveredRow, int numRows, bool up)
{
    if (up)
    {
        const auto from = selectedRow >= 0 ? selectedRow : std::max (hoveredRow, 0);
        return from > 0 ? RowStep { from - 1, true } : RowStep { from, false };
    }

    const auto from = selectedRow >= 0 ? selectedRow : hoveredRow;
    return from < numRows - 1 ? RowStep { from + 1, true } : RowStep { from, false };
}
} // namespace PopupKeyboard
