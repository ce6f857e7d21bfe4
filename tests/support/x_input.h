#pragma once
// Real input through the X server of an XDisplay, as a user's keyboard and mouse give it.
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace rz::test {

inline bool XdoTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The xdotool words that click at a point of the screen.
inline QStringList ClickArgs(const QPoint &global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
            QStringLiteral("click"), QStringLiteral("1")};
}

inline bool ClickAt(const QPoint &global) { return XdoTool(ClickArgs(global)); }

inline bool PressKey(const QString &name) { return XdoTool({QStringLiteral("key"), name}); }

} // namespace rz::test
