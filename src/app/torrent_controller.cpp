#include "app/torrent_controller.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/main_window.h"
#include "app/play_controller.h"
#include "app/program_state.h"
#include "platform/qt_text.h"
#include "platform/torrent_reader.h"
#include "web/encoding.h"

const char* const TorrentController::kFileFilter = "种子文件(*.torrent)";
const char* const TorrentController::kInvalidFileText =
    "这不是一个有效的 torrent种子文件，或该文件不完整或已损坏！";
const char* const TorrentController::kErrorTitle = "错误！";

namespace {

// Only the bytes a to z change; every other byte, including those of multi-byte characters, stays
// as it is.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The dialog runs modally inside exec. A cancel or an empty selection gives the empty path, which
// the callers treat as nothing chosen.
QString chooseWithDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("通用对话框1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(TorrentController::kFileFilter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

std::string MagnetAddress(const std::string& infoHash) {
    return "magnet:?xt=urn:btih:" + upperAscii(infoHash);
}

std::string BtFileAddress(const std::string& infoHash, const std::string& fileIndex) {
    return "bt://" + upperAscii(infoHash) + "/" + fileIndex;
}

TorrentController::TorrentController(MainWindow& window) : m_window(window), m_chooseFile(chooseWithDialog) {
    connect(window.btButton(), &QPushButton::clicked, this, &TorrentController::chooseAndPlay);
    connect(window.btPlaylist(), &QComboBox::activated, this, &TorrentController::playFile);
}

void TorrentController::chooseAndPlay() {
    QComboBox* playlist = m_window.btPlaylist();
    playlist->show();
    // The list is emptied before the dialog opens, so a cancelled choice leaves it shown but
    // empty.
    playlist->clear();
    const QString path = m_chooseFile(&m_window);
    if (path.isEmpty()) return;
    if (!importFile(path)) return;
    writeMagnetAddress();
    m_window.play().submitToPlayer();
    fillPlaylist();
}

void TorrentController::fileDropped(const QString& path) {
    // The path is recorded before the empty check, so an empty drop is recorded too.
    m_window.state().droppedFilePath = toGbk(path);
    if (path.isEmpty()) return;
    if (!importFile(path)) return;
    // Not submitted: the user plays it with the Play button or one file from the playlist.
    writeMagnetAddress();
    m_window.btPlaylist()->show();
    fillPlaylist();
}

void TorrentController::playFile(int itemIndex) {
    if (itemIndex < 0) return;
    // Pad files are not listed, so an item's place in the list may differ from the file's
    // index in the torrent; the item carries the latter.
    const QVariant fileIndex = m_window.btPlaylist()->itemData(itemIndex);
    ProgramState& state = m_window.state();
    // Example: with a pad file at torrent index 1, the second item carries 2, so the address ends
    // in /2. An item without data falls back to its place in the list.
    state.selectedPlaylistIndex = std::to_string(fileIndex.isValid() ? fileIndex.toInt() : itemIndex);
    m_window.addressBox()->setText(
        fromGbk(BtFileAddress(state.torrent.infoHash, state.selectedPlaylistIndex)));
    // One file of the torrent: neither the play rules nor the history are involved.
    m_window.play().submitToPlayer();
}

bool TorrentController::importFile(const QString& path) {
    ProgramState& state = m_window.state();
    // The record is replaced even when the file is invalid. Only the info hash is checked: an
    // empty one counts as an invalid file, whatever else the record holds.
    state.torrent = ReadTorrentFile(QFile::encodeName(path).toStdString());
    if (!state.torrent.infoHash.empty()) return true;
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kErrorTitle),
                    QString::fromUtf8(kInvalidFileText), QMessageBox::Ok, &m_window);
    box.setObjectName(QStringLiteral("种子错误"));
    box.exec();
    return false;
}

void TorrentController::writeMagnetAddress() {
    m_window.addressBox()->setText(fromGbk(MagnetAddress(m_window.state().torrent.infoHash)));
}

void TorrentController::fillPlaylist() {
    QComboBox* playlist = m_window.btPlaylist();
    // It is cleared again so that a list filled by an earlier drop does not keep its items.
    playlist->clear();
    const TorrentRecord& torrent = m_window.state().torrent;
    for (size_t i = 0; i < torrent.fileNames.size(); ++i) {
        // padFiles may be shorter than fileNames; a file beyond its end counts as not a pad file.
        if (i < torrent.padFiles.size() && torrent.padFiles[i]) continue;
        // Names are taken as UTF-8 and passed through GBK for display. The item's data is the
        // file's index in the torrent, which playFile reads.
        playlist->addItem(fromGbk(web::Utf8ToGbk(torrent.fileNames[i])), static_cast<int>(i));
    }
}
