#pragma once
// 使用帮助 and 在线升级 of the main window: where the help file and the updater live, the
// version text the updater reads from Data.ini [Update] Version, and the token it is started with.

#include "platform/program_folder.h"

#include <QDate>
#include <QString>

#include <optional>

namespace rz {

// The two-digit pass phrase the program shares with the updater: installation setting
// UpdaterPassPhrase; empty when not configured.
QString UpdaterPassPhrase();

// The characters of the product title after its first "V": "4.48".
QString TitleVersionText();

// 32 upper-case hex digits: text enciphered under the pass phrase; nullopt for an empty phrase.
std::optional<QString> EncipherForUpdater(const QString &text, const QString &passPhrase);
// Today's day of the month as two digits, enciphered: the updater's command-line argument.
std::optional<QString> UpdaterToken(const QDate &today, const QString &passPhrase);

// Writes the enciphered version text into Data.ini, section Update, key Version. False when
// there is no pass phrase, and then writes nothing.
bool WriteUpdaterVersion(const QString &passPhrase);

} // namespace rz
