/*
 * Builds the texts of two informational boxes and passes each to MessageBox::ask with only an OK
 * button. The fixed objectName for each box makes a second request bring the open box to the front
 * rather than open another.
 */
#include "app/shell/info_texts.h"

#include <QMessageBox>

#include "app/shell/dialogs.h"

namespace shell {

void showAbout(QWidget* parent, const config::Endpoints& endpoints) {
    // The three placeholders are filled from endpoints: the maker's home page, catalogueBase
    // followed by "/search.asp", and catalogueBase followed by "/". For example, a catalogueBase
    // of "X" gives "X/search.asp" and "X/".
    const QString note = QStringLiteral(
                             "Tavoli影视盒是作者学习编程时做的练习作品，用到了网络上的许多资源，"
                             "软件里所有影片的播放资源也都来自网络。\n\n"
                             "如有侵犯您权益的内容，请在留言板留言，我们会在24小时内处理。\n\n"
                             "软件还有很多不足之处，敬请谅解，欢迎到留言板提出意见和建议。\n\n"
                             "个别杀毒软件可能会误报，请把本软件加入信任列表。\n\n"
                             "官方网站：Tavoli影视盒 %1\n"
                             "搜索引擎：Tavoli电影搜索 %2\n"
                             "影视资源：Tavoli云点播片库 %3")
                             .arg(QString::fromStdString(endpoints.makerHomePage()),
                                  QString::fromStdString(endpoints.catalogueBase + "/search.asp"),
                                  QString::fromStdString(endpoints.catalogueBase + "/"));
    // Nobody waits for the answer; a second 关于软件 brings this box to the front.
    MessageBox::ask(parent, {QMessageBox::Information, QStringLiteral("信息"), note, QMessageBox::Ok},
                    QStringLiteral("关于软件"));
}

void showInstructions(QWidget* parent) {
    // The lines of this text end in "\r\n", unlike the "\n" separators of the About note.
    const QString text = QStringLiteral(
        "- 影视盒内含1万多部影视，上千个直播电视台. 整合了电影搜索。影视采用免费的云点播播放。"
        "支持直接播放原本需要下载的电影链接，例如电驴ed2k、迅雷thunder、磁力BT链接magnet、普通下载http、ftp等"
        "等开头的网址..\r\n"
        " - 你只需把上述类型的网址复制进来，点击【播放】即可直接在线观看电影而不需再苦逼地等待下载！\r\n"
        "- 已经下载到本地的BT种子文件,拖动BT种子文件到播放器地址栏里内即可播放！:)");
    // No title of its own: the box carries the program's name, as the desktop's default.
    MessageBox::ask(parent, {QMessageBox::NoIcon, QStringLiteral("Tavoli影视盒"), text, QMessageBox::Ok},
                    QStringLiteral("使用说明"));
}

}  // namespace shell
