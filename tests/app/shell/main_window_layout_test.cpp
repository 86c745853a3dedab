// Where the main window's units go for a window size, worked out without a window: the content
// browser, the row of lists and buttons under it, and the hint above the row.
#include <gtest/gtest.h>

#include <QRect>
#include <ostream>

#include "app/shell/main_window_layout.h"
#include "row_layout_cases.h"

// googletest finds a PrintTo overload by argument-dependent lookup, so it has to live in QRect's
// namespace; QT_BEGIN_NAMESPACE opens Qt's namespace when Qt is built with one. A failing rect
// then prints as, for example, (16,616 384x26) instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
QT_END_NAMESPACE

namespace {

using shell::contentBrowserRect;
using shell::hintLabelRect;
using shell::rowLayout;
using shell::RowLayout;

// The units' form sizes: 组合框1 20 high, 地址 26, the buttons 24, 组合框2 88 × 26.
RowLayout formSizes() {
    // Positions are all 0 and every width but 组合框2's is 1; the first test still expects each
    // button at the case's buttonWidth, so those widths are not what rowLayout places.
    RowLayout keep;
    keep.btPlaylist = QRect(0, 0, 1, 20);
    keep.addressBox = QRect(0, 0, 1, 26);
    for (QRect* button :
         {&keep.play, &keep.mode, &keep.film, &keep.bt, &keep.monitor, &keep.pin, &keep.history})
        *button = QRect(0, 0, 1, 24);
    keep.channelList = QRect(0, 0, 88, 26);
    return keep;
}

using rowlayouttest::kRowCases;
using rowlayouttest::RowCase;

// The cases come from row_layout_cases.h, and main_window_test resizes a real window to the same
// cases. The browser height from contentBrowserRect is what rowLayout gets, so a wrong browser
// rect also shows up in the row.
TEST(RowLayout, PlacesEveryUnitForTheOuterSize) {
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(testing::Message() << c.outer.width() << "x" << c.outer.height());
        const QRect browser = contentBrowserRect(c.outer.width(), c.outer.height());
        EXPECT_EQ(browser, c.browser);
        const RowLayout r = rowLayout(c.outer.width(), browser.height(), formSizes());
        EXPECT_EQ(r.btPlaylist, c.playlist);
        EXPECT_EQ(r.addressBox, c.address);
        const QRect buttons[] = {r.play, r.mode, r.film, r.bt, r.monitor, r.pin, r.history};
        // QRect::right() is left + width − 1, so the strict > lets units touch but not overlap: an
        // address box at 16 wide 384 has right 399, and a button at 408 passes.
        int rightOfPrevious = r.addressBox.right();
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(buttons[i], QRect(c.buttonLefts[i], c.address.top(), c.buttonWidth, 24));
            EXPECT_GT(buttons[i].left(), rightOfPrevious) << "overlaps the unit on its left";
            rightOfPrevious = buttons[i].right();
        }
        // 组合框2 keeps its 88 × 26 from formSizes and only moves to the case's point. It must also
        // start right of the last button.
        EXPECT_EQ(r.channelList, QRect(c.channels, QSize(88, 26)));
        EXPECT_GT(r.channelList.left(), rightOfPrevious);
    }
}

// The heights, and 组合框2's width, are whatever the units had: the layout moves, it does not
// change a face the skin chose.
TEST(RowLayout, KeepsTheHeightsAndTheChannelListWidthItIsGiven) {
    // Only a few heights are changed, so each check shows that one height is kept and the others
    // (play stays 24) are untouched.
    RowLayout keep = formSizes();
    keep.btPlaylist.setHeight(31);
    keep.addressBox.setHeight(33);
    keep.bt.setHeight(40);
    keep.channelList = QRect(5, 5, 140, 30);
    const RowLayout r = rowLayout(1000, 518, keep);
    EXPECT_EQ(r.btPlaylist.height(), 31);
    EXPECT_EQ(r.addressBox.height(), 33);
    EXPECT_EQ(r.bt.height(), 40);
    EXPECT_EQ(r.play.height(), 24);
    // The given (5, 5) position is dropped and the 140 × 30 size kept: it sits at x 893 in a
    // 1000-wide window.
    EXPECT_EQ(r.channelList, QRect(893, 543, 140, 30));
}

// client is the window's client size; browserHeight is the content browser's height, which bounds
// the row from above.
struct HintCase {
    const char* what;
    QSize client;
    int browserHeight;
    QRect expected;
};

// The expected rects keep x at min(288, width − 416) and y at min(568, browserHeight − 23, client
// height − 24), each floored at 0. For example, browser 590 gives y 567 and width 600 gives x 184.
TEST(HintLabelRect, StaysInSightAboveTheRow) {
    const QRect form(288, 568, 416, 24);
    const HintCase cases[] = {
        {"room for the form place", {1015, 650}, 598, form},
        {"the row higher than the form place", {994, 570}, 518, {288, 495, 416, 24}},
        {"the form place touching the row", {1015, 650}, 591, form},
        {"the row one pixel higher", {1015, 650}, 590, {288, 567, 416, 24}},
        {"a window narrower than the form place's right edge", {600, 650}, 598, {184, 568, 416, 24}},
        {"a window narrower than the hint", {300, 650}, 598, {0, 568, 416, 24}},
        {"a client area lower than the row", {1015, 400}, 500, {288, 376, 416, 24}},
        {"no room above the row at all", {1015, 650}, 10, {288, 0, 416, 24}},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hintLabelRect(c.client, c.browserHeight, form), c.expected);
    }
}

}  // namespace
