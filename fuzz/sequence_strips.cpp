#include "sequence_strips.h"

const std::vector<strip::Trailer>& sequenceStrips() {
    static const std::vector<strip::Trailer> strips = {
        strip::trailer(1, 1, 1),
        strip::trailer(3, 2, 2, 1),
        strip::trailer(2, 5, 40),        // bands of 16 rows once a whole cell is refused
        strip::trailer(301, 2, 99, 1),  // 2 grid columns of 151, the last cell blank, gaps wider than cells
        strip::trailer(0, 3, 3),        // no frames: refused
    };
    return strips;
}

const strip::Trailer& sequenceStrip(uint8_t index) { return sequenceStrips()[index % sequenceStrips().size()]; }

std::array<uint8_t, 36> openedRecord(const strip::Trailer& t) {
    const strip::Grid g = strip::expectedGrid(t);
    return strip::layoutRecord(t, int16_t(g.rows), int16_t(g.columns));
}
