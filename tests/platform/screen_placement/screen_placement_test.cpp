// Frames brought within the screen's available area, worked out without a window.
#include <gtest/gtest.h>

#include <QRect>
#include <ostream>

#include "platform/screen_placement/screen_placement.h"

// Declared in Qt's namespace so that googletest finds it by argument-dependent lookup and prints a
// failing QRect as position and size.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
QT_END_NAMESPACE

namespace {

using screen_placement::frameCentredIn;
using screen_placement::frameWithin;

const QRect kSmallScreen(0, 0, 1024, 600);
// The available area starts at row 30 and keeps the remaining 570 of the screen's 600 rows.
const QRect kBelowAPanel(0, 30, 1024, 570);  // a panel takes the top 30 rows

struct WithinCase {
    const char* what;
    QRect frame, available, expected;
};

// Example for the taller case: the height is cut to 600 and y becomes 0. Its right edge, 50 + 1021
// = 1071, passes 1024, so x moves to 1024 - 1021 = 3.
TEST(FrameWithin, MovesAndShrinksTheFrameOnlyAsFarAsItMust) {
    const WithinCase cases[] = {
        {"already within", {50, 50, 400, 300}, kSmallScreen, {50, 50, 400, 300}},
        {"filling the area exactly", kSmallScreen, kSmallScreen, kSmallScreen},
        {"off the left and top", {-100, -50, 400, 300}, kSmallScreen, {0, 0, 400, 300}},
        {"off the right and bottom", {900, 500, 400, 300}, kSmallScreen, {624, 300, 400, 300}},
        {"the normal placement, taller than the screen",
         {50, 50, 1021, 680},
         kSmallScreen,
         {3, 0, 1021, 600}},
        {"larger both ways", {-20, -20, 2000, 1500}, kSmallScreen, kSmallScreen},
        {"title bar under the panel", {10, 0, 500, 400}, kBelowAPanel, {10, 30, 500, 400}},
        {"taller than the area below the panel", {10, 10, 500, 700}, kBelowAPanel, {10, 30, 500, 570}},
        {"no area known: left as it is", {-100, -50, 400, 300}, QRect(), {-100, -50, 400, 300}},
    };
    for (const WithinCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = frameWithin(c.frame, c.available);
        EXPECT_EQ(placed, c.expected);
        // An empty available area means none is known, so containment is checked only when there
        // is one.
        if (!c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(placed));
        }
    }
}

struct CentredCase {
    const char* what;
    QSize outer;
    QRect available, expected;
};

// Example: 400x300 below the panel lands at x = (1024 - 400) / 2 = 312 and y = 30 + (570 - 300) /
// 2 = 165. A frame wider or taller than the area is cut to it and placed at its edge on that axis.
// With no area known, the frame is put at the origin.
TEST(FrameCentredIn, CentresAsMuchAsFits) {
    const CentredCase cases[] = {
        {"the normal size on a small screen", {1021, 680}, kSmallScreen, {1, 0, 1021, 600}},
        {"room to spare", {400, 300}, {100, 50, 1000, 800}, {400, 300, 400, 300}},
        {"below a panel", {400, 300}, kBelowAPanel, {312, 165, 400, 300}},
        {"wider than the area", {1500, 300}, kSmallScreen, {0, 150, 1024, 300}},
        {"no area known", {400, 300}, QRect(), {0, 0, 400, 300}},
    };
    for (const CentredCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frameCentredIn(c.outer, c.available), c.expected);
    }
}

}  // namespace
