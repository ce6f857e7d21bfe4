#pragma once
// Real input through the X server of an XDisplay, as a user's keyboard and mouse give it.
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace rz::test {

// Why real X input cannot be given here; null when it can.
inline const char *WhyNoXInput()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "Xvfb could not be started";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return "xdotool is not installed";
    return nullptr;
}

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
