#pragma once
// Font sizes the designer's font dialog offers: the Chinese type sizes that forms are set in
// (五号 is 10.5 points) and the usual point sizes.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rz {

struct NamedFontSize {
    QString name; // 初号 … 八号
    double points;
};
const QList<NamedFontSize> &ChineseFontSizes();

// The size list: the Chinese names from the largest to the smallest, then the point sizes.
QStringList OfferedFontSizeTexts();

// Points of a typed or chosen size: a Chinese size name, or a number of points above 0 and at
// most 1638 (blanks around it allowed). std::nullopt for anything else.
std::optional<double> FontSizeFromText(const QString &text);

// The text that shows a size in the list: its Chinese name when it has one, else the number.
QString FontSizeText(double points);

} // namespace rz
