/*
 * Holds two tables that tests run over: grids with their derived sizes worked out by hand, and
 * strips around the limits with whether each opens. Rows are filled by position, so their values
 * must keep the field order of WorkedGrid and StripLimit. Each table is built on the first call
 * and handed out by reference, which stays valid between calls.
 */
#include "strip_cases.h"

namespace strip {

const std::vector<WorkedGrid>& workedGrids() {
    // ThreeColumnsOf100 as an example: cells 240 high fit 125 times into 30000 rows, so 300 frames
    // need 3 columns of 100. The image is 3 * 320 + 2 * 10 = 980 wide and 100 * 240 = 24000 high,
    // the pitch is 320 + 10 = 330, and a cell takes 320 * 240 * 4 = 307200 bytes. Leading rows add
    // to the cell height: 120 + 8 = 128 gives 167 * 128 = 21376 rows. NarrowOneColumn has no gap,
    // so its read buffer stays at one cell.
    static const std::vector<WorkedGrid> grids = {
        {"OneColumnOf100", 100, 320, 240, 0, 1, 100, 320, 24000, 330, 307200, 307200},
        {"ThreeColumnsOf100", 300, 320, 240, 0, 3, 100, 980, 24000, 330, 307200, 307200},
        {"CapacityExactly", 125, 320, 240, 0, 1, 125, 320, 30000, 330, 307200, 307200},
        {"OneOverCapacity", 126, 320, 240, 0, 2, 63, 650, 15120, 330, 307200, 307200},
        {"OneBlankCell", 251, 320, 240, 0, 3, 84, 980, 20160, 330, 307200, 307200},
        {"SevenBlankCells", 1001, 320, 240, 0, 9, 112, 2960, 26880, 330, 307200, 307200},
        {"LeadingRows", 500, 160, 120, 8, 3, 167, 500, 21376, 170, 81920, 81920},
        {"CellHeight30000", 5, 100, 29000, 1000, 5, 1, 540, 30000, 110, 12000000, 12000000},
        {"SingleFrame", 1, 320, 240, 0, 1, 1, 320, 240, 330, 307200, 307200},
        {"TallFramesOneBlank", 3, 100, 12000, 0, 2, 2, 210, 24000, 110, 4800000, 4800000},
        // Narrower than the gap: the read buffer holds the 10-column gap piece.
        {"NarrowerThanTheGap", 751, 4, 40, 0, 2, 376, 18, 15040, 14, 640, 1600},
        {"NarrowOneColumn", 10, 4, 40, 0, 1, 10, 4, 400, 14, 640, 640},
        {"WidthOneTallCells", 3, 1, 30000, 0, 3, 1, 23, 30000, 11, 120000, 1200000},
    };
    return grids;
}

const std::vector<StripLimit>& stripLimits() {
    // Neighbouring rows straddle a limit. 17 cells of 1000 * 30000 * 4 bytes make 2,040,000,000,
    // below 2^31, while 18 make 2,160,000,000. At one frame per column, 2979 columns of width 1
    // with 2978 gaps of 10 are 32759 wide, and one more column gives 32770, past 32767. Height and
    // leading rows count by their sum, so a negative one can still open.
    static const std::vector<StripLimit> limits = {
        {"NoFrames", 0, 320, 240, 0, false},
        {"NegativeFrameCount", -1, 320, 240, 0, false},
        {"MostNegativeFrameCount", INT32_MIN, 320, 240, 0, false},
        {"OneFrame", 1, 320, 240, 0, true},
        {"ZeroWidth", 10, 0, 240, 0, false},
        {"NegativeWidth", 10, -320, 240, 0, false},
        {"OneColumnWide", 10, 1, 240, 0, true},
        {"NegativeHeightPositiveCell", 10, 32, -1, 10, true},
        {"NegativeLeadingRowsCellOf240", 10, 32, 250, -10, true},
        {"NegativeHeight", 10, 32, -240, 0, false},
        {"CellHeight0", 10, 32, 0, 0, false},
        {"CellHeight1FromLeadingRows", 10, 32, 0, 1, true},
        {"CellHeight30000", 10, 32, 29000, 1000, true},
        {"CellHeight30001", 10, 32, 29000, 1001, false},
        {"CellHeight65534", 1, 32, 32767, 32767, false},
        {"WidestSingleFrame", 1, 32767, 100, 0, true},
        {"CellBytesJustFit", 1, 32767, 16384, 0, true},
        {"CellBytesWrap32Bits", 1, 32767, 16385, 0, false},
        {"Cells17Of120MBWithin2To31", 17, 1000, 30000, 0, true},
        {"Cells18Of120MBPast2To31", 18, 1000, 30000, 0, false},
        {"ImageCols32766", 2, 16378, 15001, 0, true},
        {"ImageCols32768", 2, 16379, 15001, 0, false},
        {"GridColumns2979ImageCols32759", 2979, 1, 30000, 0, true},
        {"GridColumns2980ImageCols32770", 2980, 1, 30000, 0, false},
        {"ImageColsWrap16Bits", 20000, 320, 240, 0, false},
        {"GridColumnsBeyond16Bits", 65536, 1, 30000, 0, false},
    };
    return limits;
}

}  // namespace strip
