// checkIndicator.cc -- the indicator pictures cut from the table: the size
// of each mode, where its rows and columns start, and which block each
// state takes (the menu entries' tristate differs from the buttons').

#include "unit.h"

#include <string>

namespace {

// The picture as rows of letters.
std::vector<std::string> Picture(int mode, int on, int disabled) {
    char letters[ZU_INDICATOR_MAX_DIM * ZU_INDICATOR_MAX_DIM];
    int dim = ZuCheckIndicatorImage(mode, on, disabled, letters);
    std::vector<std::string> rows;
    for (int r = 0; r < dim; r++) rows.emplace_back(letters + r * dim, static_cast<size_t>(dim));
    return rows;
}

TEST(CheckIndicator, SizesOfTheModes) {
    EXPECT_EQ(Picture(ZU_CHECK_BUTTON, 0, 0).size(), 13u);
    EXPECT_EQ(Picture(ZU_CHECK_MENU, 0, 0).size(), 9u);
    EXPECT_EQ(Picture(ZU_RADIO_BUTTON, 0, 0).size(), 12u);
    EXPECT_EQ(Picture(ZU_RADIO_MENU, 0, 0).size(), 6u);
    char letters[ZU_INDICATOR_MAX_DIM * ZU_INDICATOR_MAX_DIM];
    EXPECT_EQ(ZuCheckIndicatorImage(4, 0, 0, letters), 0);
    EXPECT_EQ(ZuCheckIndicatorImage(-1, 0, 0, letters), 0);
}

TEST(CheckIndicator, CheckMenuEntryIsTheInnerPartOfTheButton) {
    // Rows 2-10, columns from 2 of each block.
    std::vector<std::string> on = Picture(ZU_CHECK_MENU, 1, 0);
    EXPECT_EQ(on[0], "DDDDDDDDD");
    EXPECT_EQ(on[1], "DDDDDDDGD");
    EXPECT_EQ(on[5], "DGGGGGDDD");
    EXPECT_EQ(on[8], "DDDDDDDDD");
    EXPECT_EQ(Picture(ZU_CHECK_MENU, 0, 0)[1], "DDDDDDDDD");
    EXPECT_EQ(Picture(ZU_CHECK_MENU, 1, 1)[1], "FFFFFFFHF");
    EXPECT_EQ(Picture(ZU_CHECK_MENU, 0, 1)[1], "FFFFFFFFF");
}

TEST(CheckIndicator, RadioMenuEntryIsTheCentreOfTheButton) {
    // Rows 16-21, columns from 3 of each block.
    std::vector<std::string> on = Picture(ZU_RADIO_MENU, 1, 0);
    ASSERT_EQ(on.size(), 6u);
    EXPECT_EQ(on[0], "DDDDDD");
    EXPECT_EQ(on[1], "DDGGDD");
    EXPECT_EQ(on[2], "DGGGGD");
    EXPECT_EQ(on[5], "DDDDDD");
    EXPECT_EQ(Picture(ZU_RADIO_MENU, 1, 1)[2], "FHHHHF");
}

TEST(CheckIndicator, TristateTakesTheDisabledOnBlockForButtonsAndDisabledOffForMenus) {
    EXPECT_EQ(Picture(ZU_CHECK_BUTTON, 2, 0), Picture(ZU_CHECK_BUTTON, 1, 1));
    EXPECT_EQ(Picture(ZU_CHECK_BUTTON, 2, 1), Picture(ZU_CHECK_BUTTON, 1, 1));
    EXPECT_EQ(Picture(ZU_RADIO_BUTTON, 2, 0), Picture(ZU_RADIO_BUTTON, 1, 1));
    EXPECT_EQ(Picture(ZU_CHECK_MENU, 2, 0), Picture(ZU_CHECK_MENU, 0, 1));
    EXPECT_EQ(Picture(ZU_RADIO_MENU, 2, 0), Picture(ZU_RADIO_MENU, 0, 1));
}

TEST(CheckIndicator, ButtonsKeepTheirFrame) {
    std::vector<std::string> check = Picture(ZU_CHECK_BUTTON, 0, 0);
    EXPECT_EQ(check[0], "AAAAAAAAAAAAB");
    EXPECT_EQ(check[1], "AEEEEEEEEEECB");
    EXPECT_EQ(check[11], "ACCCCCCCCCCCB");
    EXPECT_EQ(check[12], "BBBBBBBBBBBBB");
    std::vector<std::string> radio = Picture(ZU_RADIO_BUTTON, 0, 0);
    EXPECT_EQ(radio[0], "FFFFAAAAFFFF");
    EXPECT_EQ(radio[11], "FFFFBBBBFFFF");
}

}  // namespace
