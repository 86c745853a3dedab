#pragma once
// The Wayland test desktop (tests/support/wayland_desktop) seen from its compositor: the windows
// sway shows, with their program's process id and application id, and sway's commands.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace swaydesktop {

struct View {
    qint64 conId = 0;
    qint64 pid = 0;
    QString appId;
    QString title;
    bool focused = false;
};

inline void collectViews(const QJsonObject& node, QList<View>& views) {
    if (node.contains(QStringLiteral("pid")))
        views << View{node[QStringLiteral("id")].toInteger(), node[QStringLiteral("pid")].toInteger(),
                      node[QStringLiteral("app_id")].toString(), node[QStringLiteral("name")].toString(),
                      node[QStringLiteral("focused")].toBool()};
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node[QLatin1String(children)].toArray())
            collectViews(child.toObject(), views);
}

// Every window on the desktop.
inline QList<View> views() {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"),
                  {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    QList<View> found;
    if (!swaymsg.waitForFinished(10000)) return found;
    collectViews(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), found);
    return found;
}

inline std::optional<View> findView(const std::function<bool(const View&)>& wanted) {
    for (const View& view : views())
        if (wanted(view)) return view;
    return std::nullopt;
}

// Gives the keyboard focus to a window, as a click on it would.
inline bool focus(const View& view) {
    return QProcess::execute(QStringLiteral("swaymsg"),
                             {QStringLiteral("[con_id=%1] focus").arg(view.conId)}) == 0;
}

// Copies a text to the clipboard as another program does (wl-copy serves it until the next copy).
inline bool copy(const QString& text) {
    return QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--"), text}) == 0;
}

}  // namespace swaydesktop
