/*
 * Splits a strip's frames into the fewest grid columns that hold them within the row limit,
 * storing the grid in the same record.
 */
#include "strip_layout.h"

#include "checked_math.h"

void deriveGrid(StripLayout* layout) {
    layout->columnGap = GridColumnGap;
    const int32_t cellHeight = static_cast<int32_t>(layout->frameHeight) + layout->leadingRows;
    // A cell height outside 1..30000 would divide by 0, or by a capacity of 0.
    const int16_t capacity = cellHeight >= 1 ? wrap16(MaxGridImageRows / cellHeight) : 0;
    if (layout->frameCount > capacity) {
        if (capacity < 1) {
            layout->gridColumns = 0;
            layout->gridRows = 0;
            return;
        }
        layout->gridColumns = wrap16(ceilDiv(layout->frameCount, capacity));
        if (layout->gridColumns < 1) {  // the count wrapped in 16 bits
            layout->gridRows = 0;
            return;
        }
        // Dividing by the columns, not reusing capacity, keeps the grid short: 300 cells of 240
        // rows give capacity 125, 3 columns, then 100 rows.
        layout->gridRows = wrap16(ceilDiv(layout->frameCount, layout->gridColumns));
    } else {
        // A frameCount of 0 or below also lands here, even with capacity 0.
        layout->gridRows = wrap16(layout->frameCount);
        layout->gridColumns = 1;
    }
}
