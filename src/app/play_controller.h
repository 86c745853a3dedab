#pragma once
// The play flow of the main window: 播放 and Enter in 地址 run the play rules,
// 播放切换 switches the player page's mode, 地址 takes the clipboard text when it
// gets the focus, and the clipboard watch offers copied play addresses through the
// copy prompt.
#include <QObject>
#include <QPointer>

class ClipboardWatch;
class CopyPrompt;
class MainWindow;

class PlayController : public QObject {
    Q_OBJECT
public:
    explicit PlayController(MainWindow& window);
    ~PlayController() override;

    void applyPlayRules();      // ApplyPlayRules
    void submitToPlayer();      // submitToPlayer
    void bindPlayerDocument();  // attach playerPage to 网络电视, content browser to the maker's home page
    void switchPlayerMode();    // CMp模式
    void runStartPageCheck();   // start-up step 9
    void setClipboardWatch(bool on);  // caption of 监控 "监控开"/"监控关"

    ClipboardWatch& clipboardWatch() { return *m_watch; }
    // The copy prompt while it is open, otherwise null.
    CopyPrompt* copyPrompt() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offerToPlay();
    void playFromPrompt();
    void placePlayerBrowser(int heightLess);

    MainWindow& m_window;
    ClipboardWatch* m_watch;
    QPointer<CopyPrompt> m_prompt;
    bool m_playing = false;
};
