#pragma once
// The channel list, the pin button and the film search button of the main window.
#include <QObject>
#include <string>

class MainWindow;

class ChannelController : public QObject {
    Q_OBJECT
public:
    explicit ChannelController(MainWindow& window);

    void chooseChannel(const QString& itemText);  // an item of 组合框2 chosen
    void togglePin();                             // 按钮文件关联
    void searchFilms();                           // 电影

private:
    void unpin();

    MainWindow& m_window;
};

// The path on the maker's site of a channel item, compared byte for byte with the item
// texts; nullptr when the text names no channel.
const char* ChannelPagePath(const std::string& itemText);
