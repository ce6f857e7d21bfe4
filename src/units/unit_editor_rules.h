#pragma once
// What the unit editor decides apart from its widgets: its settings (section [ADD] of
// data/Data.ini), the short name and pinyin code proposed from the name, the pinyin box's key
// filter, and which web and mail addresses it hands to the desktop.
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace rz {

inline const QString kUnitEditorSection = QStringLiteral("ADD");

struct UnitEditorSettings {
    bool saveBeforePrint = false;    // Save   (Check1 打印后保存)
    bool closeAfterPrint = false;    // Exit   (Check2 打印后退出)
    bool addressHoldsRegion = false; // Paste  (Check3 地址含省市区)
    bool keepRegionEndings = false;  // Paste1 (Check4 包含"省、市")
    int shortNameLength = 4;         // len    (Combo1 默认单位简称字数), 4 to 8
};

// A box is ticked when its key reads as the number 1; len shows its value when that is a whole
// number from 4 to 8, else 4. A missing key or file gives the defaults.
UnitEditorSettings ReadUnitEditorSettings();
// Each box and the length are written at once when the user changes them.
enum class UnitEditorSetting { SaveBeforePrint, CloseAfterPrint, AddressHoldsRegion, KeepRegionEndings };
void WriteUnitEditorSetting(UnitEditorSetting setting, bool ticked);
void WriteShortNameLength(const QString &lengthText);

// Leaving the name box: the short name to propose, none when the name (trimmed of blanks) or a
// short name already there leaves nothing to do. The first `length` characters of the name.
std::optional<QString> ProposedShortName(const QString &name, const QString &shortName, int length);

struct PinyinProposal {
    QString code;
    bool polyphonic = false; // the name holds a character with more than one reading
};
// Leaving the name box: the pinyin code to fill in, none when the name is blank or the box
// (trimmed of blanks) already holds a code, which then survives changes of the name.
std::optional<PinyinProposal> ProposedPinyinCode(const QString &name, const QString &pinyinBox);

// A typed character in the pinyin box, by the pinyin search box's rule (FilterPinyinKey):
// letters come out in upper case, "?", Backspace and Delete pass, anything else is refused
// (none; the editor beeps).
std::optional<QChar> FilterPinyinCodeKey(QChar typed);

// 访问网址 and 发送邮件: the address handed to the desktop, or the message that refuses the text.
// Only http and https pages open (an address typed without a scheme is completed with
// "http://"); the mail button only opens "mailto:" with one plain address, so no text from the
// box (which may come from an imported spreadsheet) can start a program or open a file.
using AddressCheck = std::variant<QUrl, QString>;
AddressCheck WebAddressToOpen(const QString &webBox);
AddressCheck MailAddressToOpen(const QString &mailBox);

// The buttons follow the boxes: 访问网址 when the web box holds more than 5 characters at load
// and more than 3 after the user leaves it; 发送邮件 when the mail box holds more than 5.
bool WebButtonEnabled(const QString &webBox, bool atLoad);
bool MailButtonEnabled(const QString &mailBox);

// Today as the editor writes dates: "yyyy-MM-dd".
QString TodayText();

} // namespace rz
