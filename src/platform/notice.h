#pragma once
// What logic has to tell the user, handed back to the window instead of shown: a refusal, a
// failure or a note that something is done. Logic runs with nobody at the screen (print runs,
// sheet rows, requests), so it never shows a box itself; the window passes notices to ShowNotice.
#include "platform/message_kinds.h"

#include <QList>
#include <QString>

#include <optional>

namespace rz {

// One OK box: its text, title and icon.
struct Notice {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;

    bool operator==(const Notice &) const = default;
};

// A result and, when the input was refused, why. The value is the function's documented
// answer for a refusal then (often empty).
template <class T>
struct Outcome {
    T value{};
    std::optional<Notice> refusal;

    bool refused() const { return refusal.has_value(); }
};

// The standard failure text: "错误" & number & ":" & description & line break & what failed.
inline QString FailureText(int number, const QString &description, const QString &whatFailed)
{
    return QStringLiteral("错误") + QString::number(number) + QLatin1Char(':') + description + QLatin1Char('\n')
           + whatFailed;
}

} // namespace rz
