#pragma once
#include <QRect>
#include <algorithm>

// Where the units of the main window go for an outer window size W × H. Each value
// is computed in double precision and truncated toward zero; B is the height the
// content browser really got, read back after it has been placed.
namespace shell {

inline int truncated(double value) { return static_cast<int>(value); }

inline QRect contentBrowserRect(int W, int H) { return {-1, -1, W - 12, H - 82}; }

struct RowLayout {
    QRect btPlaylist;   // 组合框1
    QRect addressBox;   // 地址
    QRect play, mode, film, bt, monitor, pin, history;
    QRect channelList;  // 组合框2
};

// Heights (and the width of 组合框2) keep their form values, passed in `keep`.
inline RowLayout rowLayout(int W, int B, const RowLayout& keep) {
    const int buttonTop = B + 22;
    const int buttonWidth = truncated(0.061 * W);
    auto button = [&](double leftFactor, const QRect& old) {
        return QRect(truncated(leftFactor * W), buttonTop, buttonWidth, old.height());
    };
    RowLayout r;
    r.btPlaylist = QRect(10, B + 1, W - 26, keep.btPlaylist.height());
    r.addressBox = QRect(10, buttonTop, truncated(0.376 * W), keep.addressBox.height());
    r.play = button(0.4, keep.play);
    r.mode = button(0.47, keep.mode);
    r.film = button(0.54, keep.film);
    r.bt = button(0.611, keep.bt);
    r.monitor = button(0.682, keep.monitor);
    r.pin = button(0.752, keep.pin);
    r.history = button(0.823, keep.history);
    r.channelList = QRect(truncated(0.893 * W), B + 25, keep.channelList.width(), keep.channelList.height());
    return r;
}

// 标签1 keeps its form place while the whole of it lies within the client area above 组合框1
// (whose top is B + 1); on a smaller window it moves up, and left, just as far as it must to
// stay in sight, never under the lists and buttons.
inline QRect hintLabelRect(const QSize& client, int B, const QRect& form) {
    const int lowestTop = std::min(client.height(), B + 1) - form.height();
    const int rightmostLeft = client.width() - form.width();
    return {std::max(0, std::min(form.left(), rightmostLeft)), std::max(0, std::min(form.top(), lowestTop)),
            form.width(), form.height()};
}

}  // namespace shell
