#pragma once
// Where the row under the content browser goes for a few outer window sizes, with the units at
// their form sizes: 组合框1 20 high, 地址 26, the buttons 24, 组合框2 88 × 26. The layout's own
// test works these out without a window; the window test resizes a real window to each size.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace rowlayouttest {

struct RowCase {
    QSize outer;
    QRect browser, playlist, address;
    int buttonLefts[7];  // 播放, CMp模式, 电影, BT, 监控, 按钮文件关联, 播放列表按钮
    int buttonWidth;
    QPoint channels;  // 组合框2's place
};

// Each value is the outer width or height times its factor, truncated toward zero.
inline const RowCase kRowCases[] = {
    {{1000, 600},
     {-1, -1, 988, 518},
     {10, 519, 974, 20},
     {10, 540, 376, 26},
     {400, 470, 540, 611, 682, 752, 823},
     61,
     {893, 543}},
    {{700, 500},
     {-1, -1, 688, 418},
     {10, 419, 674, 20},
     {10, 440, 263, 26},
     {280, 329, 378, 427, 477, 526, 576},
     42,
     {625, 443}},
    {{1021, 680},
     {-1, -1, 1009, 598},
     {10, 599, 995, 20},
     {10, 620, 383, 26},
     {408, 479, 551, 623, 696, 767, 840},
     62,
     {911, 623}},
};

}  // namespace rowlayouttest
