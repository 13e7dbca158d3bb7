#include "strip_plan.h"

#include "checked_math.h"

namespace {

// Records the first limit broken; false, for the plans to return at once.
bool refuse(PlanLimit* out, PlanRefusal refusal, const char* field, int64_t value, int64_t limit) {
    *out = PlanLimit{refusal, field, value, limit};
    return false;
}

// What the strip needs whatever its grid: the cells, the buffers and the file.
bool planCells(const StripLayout* layout, StripPlan* plan) {
    plan->refusal = PlanLimit{RefusedNothing, "", 0, 0};
    plan->writeRefusal = plan->refusal;
    plan->magicRefusal = plan->refusal;
    if (layout->magic != StripMagic) refuse(&plan->magicRefusal, RefusedMagic, "magic", layout->magic, StripMagic);

    plan->frameCount = layout->frameCount;
    plan->frameWidth = layout->frameWidth;
    if (plan->frameCount < 1) return refuse(&plan->refusal, RefusedNoFrames, "frameCount", plan->frameCount, 1);
    if (plan->frameWidth < 1) return refuse(&plan->refusal, RefusedNoFrameWidth, "frameWidth", plan->frameWidth, 1);
    plan->cellHeight = static_cast<int32_t>(layout->frameHeight) + layout->leadingRows;  // no wrap in 32 bits
    const char* const cellField = "frameHeight + leadingRows";
    if (plan->cellHeight < 1) return refuse(&plan->refusal, RefusedEmptyCell, cellField, plan->cellHeight, 1);
    if (plan->cellHeight > MaxGridImageRows)
        return refuse(&plan->refusal, RefusedTallCell, cellField, plan->cellHeight, MaxGridImageRows);

    plan->rowBytes = plan->frameWidth * 4;  // at most 131068
    // Products of two 32-bit values cannot overflow 64 bits.
    const int64_t cellBytes = static_cast<int64_t>(plan->cellHeight) * plan->rowBytes;
    if (cellBytes > INT32_MAX) return refuse(&plan->refusal, RefusedLargeCell, "cell bytes", cellBytes, INT32_MAX);
    plan->cellBytes = static_cast<int32_t>(cellBytes);
    const int64_t stripBytes = static_cast<int64_t>(plan->frameCount) * plan->cellBytes;
    if (stripBytes > INT32_MAX) return refuse(&plan->refusal, RefusedLongStrip, "strip bytes", stripBytes, INT32_MAX);

    plan->gapBytes = plan->cellHeight * GapRowBytes;  // at most 1200000
    plan->firstBandRows = plan->cellHeight < BandFloorRows ? static_cast<int32_t>(BandFloorRows) : plan->cellHeight;
    const int32_t trailerBlockBytes = plan->frameWidth * TrailerBlockBytesPerColumn;  // at most 2097088
    plan->zeroRunBytes = trailerBlockBytes - TrailerRecordBytes;
    const int64_t fileBytes = stripBytes + trailerBlockBytes;
    plan->fileBytes = 0;
    if (plan->frameCount > MaxWriteFrames)
        refuse(&plan->writeRefusal, RefusedManyFramesToWrite, "frameCount", plan->frameCount, MaxWriteFrames);
    else if (fileBytes > INT32_MAX)
        refuse(&plan->writeRefusal, RefusedLongFile, "file bytes", fileBytes, INT32_MAX);
    else
        plan->fileBytes = static_cast<int32_t>(fileBytes);
    return true;
}

// The grid and the image it makes; the sizes in 64 bits, so that a refusal
// tells the size the grid would have.
bool planGrid(int32_t columnGap, int32_t gridRows, int32_t gridColumns, StripPlan* plan) {
    PlanLimit* const out = &plan->refusal;
    if (columnGap < 0) return refuse(out, RefusedNegativeGap, "columnGap", columnGap, 0);
    if (gridRows < 1) return refuse(out, RefusedNoGridRows, "gridRows", gridRows, 1);
    if (gridColumns < 1) return refuse(out, RefusedNoGridColumns, "gridColumns", gridColumns, 1);
    const int64_t cellCount = static_cast<int64_t>(gridRows) * gridColumns;
    if (cellCount < plan->frameCount)
        return refuse(out, RefusedTooFewCells, "gridRows x gridColumns", cellCount, plan->frameCount);
    const int64_t imageCols =
        static_cast<int64_t>(gridColumns - 1) * columnGap + static_cast<int64_t>(plan->frameWidth) * gridColumns;
    if (imageCols > INT16_MAX) return refuse(out, RefusedWideImage, "image columns", imageCols, INT16_MAX);
    const int64_t imageRows = static_cast<int64_t>(plan->cellHeight) * gridRows;
    if (imageRows > INT16_MAX) return refuse(out, RefusedTallImage, "image rows", imageRows, INT16_MAX);

    // Both sizes are at most 32767, so every product below fits in 32 bits.
    plan->columnGap = columnGap;
    plan->gridRows = gridRows;
    plan->gridColumns = gridColumns;
    plan->cellCount = static_cast<int32_t>(cellCount);
    plan->columnPitch = plan->frameWidth + columnGap;
    plan->imageCols = static_cast<int32_t>(imageCols);
    plan->imageRows = static_cast<int32_t>(imageRows);
    plan->readBufferBytes = plan->cellBytes;
    if (gridColumns > 1 && plan->gapBytes > plan->readBufferBytes) plan->readBufferBytes = plan->gapBytes;
    return true;
}

// The record's grid field against the one deriveGrid gives.
bool holdsDerived(PlanLimit* out, const char* field, int16_t stored, int32_t derived) {
    return stored == derived || refuse(out, RefusedNotDerivedGrid, field, stored, derived);
}

}  // namespace

bool planOpenedRecord(const StripLayout* layout, StripPlan* plan) {
    if (!planCells(layout, plan)) return false;
    // The cells' limits keep deriveGrid's 16-bit arithmetic exact: a cell
    // height of 1 to 30000 divides, and within the strip's byte limit a column
    // count stays below 16 bits. The image's width is checked all the same.
    StripLayout derived = *layout;
    deriveGrid(&derived);
    return planGrid(derived.columnGap, derived.gridRows, derived.gridColumns, plan) &&
           holdsDerived(&plan->refusal, "columnGap", layout->columnGap, derived.columnGap) &&
           holdsDerived(&plan->refusal, "gridRows", layout->gridRows, derived.gridRows) &&
           holdsDerived(&plan->refusal, "gridColumns", layout->gridColumns, derived.gridColumns);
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
