#include "strip_plan.h"

#include "checked_math.h"

namespace {

// What the strip needs whatever its grid: the cells, the buffers and the file.
bool planCells(const StripLayout* layout, StripPlan* plan) {
    plan->frameCount = layout->frameCount;
    plan->frameWidth = layout->frameWidth;
    if (plan->frameCount < 1 || plan->frameWidth < 1 || layout->frameHeight < 0 || layout->leadingRows < 0)
        return false;
    plan->cellHeight = static_cast<int32_t>(layout->frameHeight) + layout->leadingRows;  // no wrap in 32 bits
    if (plan->cellHeight < 1 || plan->cellHeight > MaxGridImageRows) return false;

    plan->rowBytes = plan->frameWidth * 4;  // at most 131068
    if (!mulFits32(plan->cellHeight, plan->rowBytes, &plan->cellBytes)) return false;
    int32_t stripBytes = 0;
    if (!mulFits32(plan->frameCount, plan->cellBytes, &stripBytes)) return false;

    plan->gapBytes = plan->cellHeight * GapRowBytes;  // at most 1200000
    plan->firstBandRows = plan->cellHeight < BandFloorRows ? static_cast<int32_t>(BandFloorRows) : plan->cellHeight;
    const int32_t trailerBlockBytes = plan->frameWidth * TrailerBlockBytesPerColumn;  // at most 2097088
    plan->zeroRunBytes = trailerBlockBytes - TrailerRecordBytes;
    plan->writable = plan->frameCount <= MaxWriteFrames && addFits32(stripBytes, trailerBlockBytes, &plan->fileBytes);
    return true;
}

// The grid and the image it makes.
bool planGrid(int32_t columnGap, int32_t gridRows, int32_t gridColumns, StripPlan* plan) {
    if (columnGap < 0 || gridRows < 1 || gridColumns < 1) return false;
    plan->columnGap = columnGap;
    plan->gridRows = gridRows;
    plan->gridColumns = gridColumns;
    if (!mulFits32(gridRows, gridColumns, &plan->cellCount) || plan->cellCount < plan->frameCount) return false;
    plan->columnPitch = plan->frameWidth + columnGap;  // two 16-bit values: no wrap

    int32_t gaps = 0, frames = 0;
    if (!mulFits32(gridColumns - 1, columnGap, &gaps) || !mulFits32(plan->frameWidth, gridColumns, &frames) ||
        !addFits32(gaps, frames, &plan->imageCols) || plan->imageCols > INT16_MAX)
        return false;
    if (!mulFits32(plan->cellHeight, gridRows, &plan->imageRows) || plan->imageRows > INT16_MAX) return false;

    plan->readBufferBytes = plan->cellBytes;
    if (gridColumns > 1 && plan->gapBytes > plan->readBufferBytes) plan->readBufferBytes = plan->gapBytes;
    // Both sizes are at most 32767: the pixels fit in 32 bits, their bytes may not.
    const int32_t pixels = plan->imageRows * plan->imageCols;
    if (!mulFits32(pixels, 4, &plan->sizeEstimate)) plan->sizeEstimate = INT32_MAX;
    return true;
}

}  // namespace

bool planOpenedRecord(const StripLayout* layout, StripPlan* plan) {
    if (!planCells(layout, plan)) return false;
    // The derived grid, in 32 bits so that a column count beyond 16 bits is seen.
    const int32_t capacity = MaxGridImageRows / plan->cellHeight;  // 1 to 30000
    int32_t gridColumns = 1, gridRows = plan->frameCount;
    if (plan->frameCount > capacity) {
        gridColumns = ceilDiv(plan->frameCount, capacity);
        if (gridColumns > INT16_MAX) return false;
        gridRows = ceilDiv(plan->frameCount, gridColumns);
    }
    return planGrid(GridColumnGap, gridRows, gridColumns, plan) && layout->columnGap == GridColumnGap &&
           layout->gridRows == gridRows && layout->gridColumns == gridColumns;
}

bool planStoredGrid(const StripLayout* layout, StripPlan* plan) {
    return planCells(layout, plan) && planGrid(layout->columnGap, layout->gridRows, layout->gridColumns, plan);
}

AreaRect cellAreaOf(const StripPlan* plan, int32_t index) {
    const int32_t top = index / plan->gridColumns * plan->cellHeight;
    const int32_t left = index % plan->gridColumns * plan->columnPitch;
    return AreaRect{wrap16(top), wrap16(left), wrap16(top + plan->cellHeight), wrap16(left + plan->frameWidth)};
}

AreaRect gapAreaBefore(const StripPlan* plan, int32_t index) {
    AreaRect gap = cellAreaOf(plan, index);
    gap.right = gap.left;
    gap.left = static_cast<int16_t>(gap.left - GridColumnGap);
    return gap;
}

AreaRect bandAreaOf(const StripPlan* plan, int32_t frame, int32_t rowsDone, int32_t bandRows) {
    AreaRect band = cellAreaOf(plan, frame);
    // In 32 bits: near the 16-bit limit, top + bandRows can pass 32767 before
    // it is cut to the bottom of the cell.
    const int32_t top = band.top + rowsDone;
    const int32_t bottom = top + bandRows;
    band.top = static_cast<int16_t>(top);
    if (bottom < band.bottom) band.bottom = static_cast<int16_t>(bottom);
    return band;
}

int32_t cellRowOffset(const StripPlan* plan, int32_t frame, int32_t rowsDone) {
    // Below frameCount x cellBytes, which the plan checked fits in 32 bits.
    return frame * plan->cellBytes + rowsDone * plan->rowBytes;
}

bool checkGeometry(const StripPlan* plan, int16_t colorMode, int16_t bitDepth, int16_t planeCount,
                   int16_t imageCols, int16_t imageRows) {
    return colorMode == GridColorMode && bitDepth == GridBitDepth && planeCount == GridPlaneCount &&
           imageCols == plan->imageCols && imageRows == plan->imageRows;
}
