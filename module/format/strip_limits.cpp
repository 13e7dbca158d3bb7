#include "strip_limits.h"

#include "checked_math.h"

bool planStrip(const StripLayout* layout, StripPlan* plan) {
    const int32_t frameCount = layout->frameCount;
    const int32_t frameWidth = layout->frameWidth;
    const int32_t frameHeight = layout->frameHeight;
    const int32_t leadingRows = layout->leadingRows;

    if (frameCount < 1 || frameWidth < 1 || frameHeight < 0 || leadingRows < 0) return false;
    plan->cellHeight = frameHeight + leadingRows;  // two values of at most 32767: no wrap
    if (plan->cellHeight < 1 || plan->cellHeight > MaxGridImageRows) return false;

    int32_t rowBytes = frameWidth * 4;  // at most 131068
    if (!mulFits32(plan->cellHeight, rowBytes, &plan->cellBytes)) return false;
    int32_t stripBytes = 0;
    if (!mulFits32(frameCount, plan->cellBytes, &stripBytes)) return false;

    // The grid, in 32 bits so that a column count beyond 16 bits is seen.
    const int32_t capacity = MaxGridImageRows / plan->cellHeight;  // 1 to 30000
    if (frameCount > capacity) {
        plan->gridColumns = ceilDiv(frameCount, capacity);
        if (plan->gridColumns > INT16_MAX) return false;
        plan->gridRows = ceilDiv(frameCount, plan->gridColumns);
    } else {
        plan->gridColumns = 1;
        plan->gridRows = frameCount;
    }
    plan->imageRows = plan->cellHeight * plan->gridRows;  // at most 30000

    int32_t gaps = (plan->gridColumns - 1) * GridColumnGap;  // below 327670
    int32_t frames = 0;
    if (!mulFits32(frameWidth, plan->gridColumns, &frames)) return false;
    if (!addFits32(gaps, frames, &plan->imageCols) || plan->imageCols > INT16_MAX) return false;

    // A gap piece is the cell height by 10 columns; with frames narrower than
    // that it needs more room than a cell.
    plan->readBufferBytes = plan->cellBytes;
    const int32_t gapBytes = plan->cellHeight * GridColumnGap * 4;  // at most 1200000
    if (plan->gridColumns > 1 && gapBytes > plan->readBufferBytes) plan->readBufferBytes = gapBytes;
    return true;
}

bool stripRecordIsSound(const StripLayout* layout, StripPlan* plan) {
    return planStrip(layout, plan) && layout->columnGap == GridColumnGap &&
           layout->gridRows == plan->gridRows && layout->gridColumns == plan->gridColumns;
}
