/*
 * Holds the unit editor's rules apart from its widgets. It reads and writes ticks and the
 * short-name length in the data ini's `kUnitEditorSection`, proposes a short name and pinyin code,
 * turns the web and mail boxes into URLs to open or a refusal text, and decides when those buttons
 * are enabled.
 */
#include "units/unit_editor_rules.h"

#include "platform/program_folder.h"
#include "shared/ini_settings.h"
#include "shared/number_text.h"
#include "shared/pinyin_initials.h"
#include "shared/key_filters.h"

#include <QDate>

#include <cmath>

namespace rz {

namespace {

const char *settingKey(UnitEditorSetting setting)
{
    switch (setting) {
    case UnitEditorSetting::SaveBeforePrint: return "Save";
    case UnitEditorSetting::CloseAfterPrint: return "Exit";
    case UnitEditorSetting::AddressHoldsRegion: return "Paste";
    case UnitEditorSetting::KeepRegionEndings: return "Paste1";
    }
    // Every listed enumerator returns above; any other value gets an empty key.
    return "";
}

bool tickedKey(const char *key)
{
    // A key counts as ticked only when its leading number is exactly 1. A missing key, "0" or "2"
    // all read as unticked.
    return LeadingNumber(ReadIniValue(DataIniPath(), kUnitEditorSection, QLatin1String(key))) == 1.0;
}

bool blankOnly(const QString &text)
{
    // Only ASCII spaces count as blank, so empty text is blank but a tab is not.
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

const QString kWebRefused = QStringLiteral("只能打开以 http:// 或 https:// 开头的网页地址！");
const QString kMailRefused = QStringLiteral("邮箱地址无效，只能给一个邮箱地址（如 name@example.com）发送邮件！");

// Characters that would let a mail address carry headers, attachments or further addresses.
bool allowedMailCharacter(QChar c)
{
    // Control characters, DEL and every kind of whitespace are refused before the punctuation
    // check.
    if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace())
        return false;
    return !QStringLiteral("?#&%:/\\<>\"'(),;[]!=").contains(c);
}

} // namespace

UnitEditorSettings ReadUnitEditorSettings()
{
    UnitEditorSettings s;
    // These key texts are the same ones `settingKey` gives for writing.
    s.saveBeforePrint = tickedKey("Save");
    s.closeAfterPrint = tickedKey("Exit");
    s.addressHoldsRegion = tickedKey("Paste");
    s.keepRegionEndings = tickedKey("Paste1");
    const double length = LeadingNumber(ReadIniValue(DataIniPath(), kUnitEditorSection, QStringLiteral("len")));
    // The length is taken only as a whole number from 4 to 8. "6" gives 6, while "3", "9" or "5.5"
    // leave the default in place.
    if (length >= 4 && length <= 8 && std::floor(length) == length)
        s.shortNameLength = static_cast<int>(length);
    return s;
}

void WriteUnitEditorSetting(UnitEditorSetting setting, bool ticked)
{
    WriteIniValue(DataIniPath(), kUnitEditorSection, QLatin1String(settingKey(setting)),
                  ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteShortNameLength(const QString &lengthText)
{
    WriteIniValue(DataIniPath(), kUnitEditorSection, QStringLiteral("len"), lengthText);
}

std::optional<QString> ProposedShortName(const QString &name, const QString &shortName, int length)
{
    // A proposal is made only for a name with content and a blank short-name box. With length 4,
    // "北京华信科技" gives "北京华信", and a name no longer than 4 is returned whole.
    if (blankOnly(name) || !blankOnly(shortName))
        return std::nullopt;
    return length >= name.size() ? name : name.left(length);
}

std::optional<PinyinProposal> ProposedPinyinCode(const QString &name, const QString &pinyinBox)
{
    if (blankOnly(name) || !blankOnly(pinyinBox))
        return std::nullopt;
    // Along with the initials, the flag reports whether the name holds a character with more than
    // one reading.
    return PinyinProposal{GetPinyinInitials(name), ContainsPolyphonicCharacter(name)};
}

std::optional<QChar> FilterPinyinCodeKey(QChar typed) { return FilterPinyinKey(typed); }

AddressCheck WebAddressToOpen(const QString &webBox)
{
    QString candidate = webBox;
    const qsizetype colon = candidate.indexOf(u':');
    const bool hasScheme =
        candidate.contains(QStringLiteral("://"))
        || (colon > 0 && !candidate.left(colon).contains(u'.') && !candidate.left(colon).contains(u'/'));
    if (!hasScheme)
        candidate.prepend(QStringLiteral("http://"));
    const QUrl url(candidate, QUrl::StrictMode);
    // A valid parse is not enough: the scheme must be http or https and there must be a host.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return kWebRefused;
    return url;
}

AddressCheck MailAddressToOpen(const QString &mailBox)
{
    const qsizetype at = mailBox.indexOf(u'@');
    // Exactly one @ is allowed, neither first nor last. "a@b" passes; "@b", "a@" and "a@b@c" are
    // refused.
    if (at <= 0 || at != mailBox.lastIndexOf(u'@') || at == mailBox.size() - 1)
        return kMailRefused;
    for (QChar c : mailBox) {
        if (!allowedMailCharacter(c))
            return kMailRefused;
    }
    // Even after the character checks, the mailto URL must still parse in strict mode.
    const QUrl url(QStringLiteral("mailto:") + mailBox, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"mailto")
        return kMailRefused;
    return url;
}

// At load the box needs more than 5 characters, later more than 3. So "http" enables the button
// while typing but not at load.
bool WebButtonEnabled(const QString &webBox, bool atLoad) { return webBox.size() > (atLoad ? 5 : 3); }

// The box needs more than 5 characters.
bool MailButtonEnabled(const QString &mailBox) { return mailBox.size() > 5; }

// The date is written as year-month-day with zero padding, for example 2024-03-07 style text.
QString TodayText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace rz
