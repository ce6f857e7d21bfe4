/*
 * Holds the run's small helpers: the copies check, the unknown-printer message and the adding of
 * later problems to an outcome.
 */
#include "print/print_run.h"

#include "platform/text_excerpt.h"

namespace rz {

std::optional<int> ParseCopies(const QString &text)
{
    const QString t = text.trimmed();
    // Six characters at most keeps toInt from overflowing; "+5" and "5.0" are refused.
    if (t.isEmpty() || t.size() > 6)
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int n = t.toInt();
    if (n < 1 || n > 999)
        return std::nullopt;
    return n;
}

QString UnknownPrinterMessage(const QString &printer)
{
    return QStringLiteral("打印机“%1”没有安装，未打印。\r\n请在“选项”里选择已安装的打印机。").arg(TextExcerpt(printer));
}

void PrintOutcome::addProblems(const QStringList &more)
{
    if (more.isEmpty())
        return;
    // Only a completed run without earlier problems gets the new heading; other outcomes keep
    // their message and have the lines appended.
    if (status == Status::Completed && problems.isEmpty()) {
        message = QStringLiteral("打印完成，但有以下问题：");
        icon = MsgIcon::Exclamation;
    }
    problems << more;
    message += QStringLiteral("\r\n") + more.join(QStringLiteral("\r\n"));
}

} // namespace rz
