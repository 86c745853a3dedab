#pragma once
// The ways into a play from the main window: 播放 and Enter in 地址 play the address the
// box holds at that moment, the copy prompt plays a copied address, a double click in the
// history window replays one. Each becomes a request to the player session. Also here:
// 地址 takes the clipboard text when it gets the focus, and the clipboard watch.
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "web/lifeline.h"

namespace clipboard {
class ClipboardSource;
}
namespace history {
class HistoryStore;
}
namespace session {
class MainView;
}
namespace session {
class PlayerSession;
}
namespace history_window {
class HistoryWindow;
}

namespace shell {

class AddressBoxView;
class ClipboardWatch;
class ClipboardWatchView;
class CopyPrompt;

class PlayController : public QObject {
    Q_OBJECT
public:
    // clipboard: the clipboard the watch and 地址 read; watchView shows the watch.
    PlayController(session::MainView& view, AddressBoxView& addressBox, ClipboardWatchView& watchView,
                   session::PlayerSession& session, history::HistoryStore& history,
                   std::unique_ptr<clipboard::ClipboardSource> clipboard);
    ~PlayController() override;

    void playAddressBox();  // 播放 or Enter in 地址
    // 地址 got the focus: it takes the clipboard's text, unless a request is running.
    void addressBoxFocused();
    void switchPlayerMode();  // CMp模式
    // 播放列表按钮: the history window opens window-modal, or comes to the front when it is open.
    void openHistoryWindow();
    void setClipboardWatch(bool on);

    ClipboardWatch& clipboardWatch() { return *m_watch; }
    // The copy prompt while it is open, otherwise null.
    CopyPrompt* copyPrompt() const;
    // The history window while it is open, otherwise null.
    history_window::HistoryWindow* historyWindow() const;

private:
    QCoro::Task<> takeClipboardIntoAddressBox();
    QCoro::Task<> showHistoryWindow();
    void replay(const std::string& address);
    void offerToPlay();
    void playFromPrompt();
    // Shows why and answers true when the address has no faithful GBK form.
    bool refuseUnplayable(const QString& address);

    session::MainView& m_view;
    AddressBoxView& m_addressBox;
    session::PlayerSession& m_session;
    history::HistoryStore& m_history;
    ClipboardWatch* m_watch;
    QPointer<CopyPrompt> m_prompt;
    QPointer<QDialog> m_historyWindow;  // the history window while it is open
    web::Lifeline m_lifeline;
};

}  // namespace shell
