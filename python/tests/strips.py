"""The strips the tests run on, as mkstrip options, each with the reason it is there."""

import pytest

STRIPS = [
    pytest.param(("-n", "5", "-W", "32", "-H", "24", "-L", "3", "--format-word", "0x12345678", "--opaque", "0xBEEF",
                  "--tail", "0102030405060708090a"), id="leading-rows-and-fields"),
    # 31 cells of 1000 rows pass the grid's 30000: two grid columns, one blank cell.
    pytest.param(("-n", "31", "-W", "8", "-H", "1000"), id="two-columns-one-blank-cell"),
    pytest.param(("-n", "7", "-W", "9", "-H", "5000", "-L", "2"), id="tall-cells-leading-rows-blank-cell"),
    pytest.param(("-n", "1", "-W", "1", "-H", "1"), id="one-pixel"),
]
