#pragma once
// What the shell's own controllers ask of the main window besides the session's roles
// (session/main_view.h), in small roles, so that no controller holds a widget.
#include <QString>

namespace shell {

// 地址 as the user edits it: the play controller reads what it holds when 播放 is asked, and
// puts the clipboard's text into it when it gets the focus.
class AddressBoxView {
public:
    virtual ~AddressBoxView() = default;
    virtual QString addressBoxText() const = 0;
    virtual bool addressBoxHasFocus() const = 0;
    // The clipboard's text taken into the box, replacing what it held.
    virtual void takeIntoAddressBox(const QString& text) = 0;
};

// What the clipboard watch shows: the caption of the switch 监控 and the hidden copy 复制2 of
// the clipboard text of the latest poll.
class ClipboardWatchView {
public:
    virtual ~ClipboardWatchView() = default;
    virtual void showWatchOn(bool on) = 0;  // "监控开" or "监控关"
    virtual QString latestCopy() const = 0;
    virtual void setLatestCopy(const QString& text) = 0;
};

}  // namespace shell
