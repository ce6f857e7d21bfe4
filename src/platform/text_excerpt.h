#pragma once
// What a message quotes of a text it did not make (a file's cell, a request's value): its start
// only, so that a box stays readable and cheap to show whatever the text holds.
#include <QString>
#include <QStringView>

namespace rz {

// Characters a message quotes at most.
inline constexpr qsizetype kExcerptLength = 40;
// A path handed over from outside: room for any path a user keeps documents under.
inline constexpr qsizetype kPathExcerptLength = 260;

// `text` as a message quotes it: whole when it is no longer than `length`, else its first
// characters and "…". A surrogate pair is never cut in two.
QString TextExcerpt(QStringView text, qsizetype length = kExcerptLength);

} // namespace rz
