#pragma once
// Torrent import of the main window: the BT button chooses, imports and plays a
// .torrent file, a file dropped on the window is imported without playing, and an
// item chosen in the BT playlist plays that one file of the torrent.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class MainWindow;
class QWidget;

class TorrentController : public QObject {
    Q_OBJECT
public:
    // Shows the open dialog and returns the chosen path, or the empty text when cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    explicit TorrentController(MainWindow& window);

    void fileDropped(const QString& path);
    void chooseAndPlay();          // BT clicked
    void playFile(int itemIndex);  // an item of 组合框1 chosen

    // Replaces the file dialog, for tests and for callers that already know the file.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The dialog's filter: a description with its pattern, as Qt shows and applies it.
    static const char* const kFileFilter;
    static const char* const kInvalidFileText;
    static const char* const kErrorTitle;

private:
    bool importFile(const QString& path);  // false (after the error box) when it is not a valid torrent
    void fillPlaylist();
    void writeMagnetAddress();

    MainWindow& m_window;
    FileChooser m_chooseFile;
};

// "magnet:?xt=urn:btih:" + the hash with its ASCII letters upper-cased.
std::string MagnetAddress(const std::string& infoHash);
// "bt://" + the upper-cased hash + "/" + the file's index in the torrent.
std::string BtFileAddress(const std::string& infoHash, const std::string& fileIndex);
