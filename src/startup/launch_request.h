#pragma once
// Requests from other programs and from the shell: the text of a command line, of a message on
// the request channel or of a rarizavezev:// address, read into a typed value. Plain text work,
// no windows; the receivers decide what to show.
#include "document/unit_details.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace rz {

// A request carries at most this many field values (indexes 0..32767); more are ignored.
inline constexpr int kMaxRequestValues = 32768;
// Texts shorter than this are no request (before any address decoding).
inline constexpr int kMinRequestLength = 16;
inline const QString kRequestUrlScheme = QStringLiteral("rarizavezev://");

// One request, as the comma-separated text gives it. Fields the text does not reach stay empty:
// nothing of an earlier request carries over.
struct LaunchRequest {
    enum class Mode {
        Counterparty, // a unit with an amount and a purpose text
        FieldList,    // values for the template's fields by id
    };

    Mode mode = Mode::Counterparty;
    QString templateName;
    bool closeAfterPrint = false; // the window closes after printing (CloseAfterPrintFlag)
    QStringList values;           // field list: the value for field k at index k
    QString amount;               // counterparty
    QString purpose;              // counterparty: start text of the 款项用途 fields
    UnitDetails counterparty;

    // The index of the last value; 0 also for none or one, and then no value is applied.
    int lastIndex() const { return values.isEmpty() ? 0 : static_cast<int>(values.size()) - 1; }
    bool carriesFieldValues() const { return lastIndex() != 0; }
    // What the amount box takes: the amount's leading number written plainly ("12.50" gives
    // "12.5", empty or no number "0").
    QString amountBoxText() const;
};

// A request's close flag: true for a text whose leading number is above 0.
bool CloseAfterPrintFlag(const QString &text);

// Reads a comma-separated request. Never fails: a text that is no well-formed request still
// gives a value by the same rules.
LaunchRequest ParseLaunchRequest(const QString &text);

// Lenient Base64: the payload's bytes in GBK, read in groups of four; a character outside the
// alphabet ("=" among them) counts as 0 and shortens its own group by one byte; a final short
// group is completed with padding. The bytes are read back as GBK text.
QString DecodeBase64Text(const QString &payload);

// Where a text came from: "Show" means something only on the channel.
enum class RequestSource { CommandLine, Channel };

struct ReceivedText {
    enum class Kind {
        Dropped,      // nothing to do
        Show,         // bring the receiving window to the front
        TemplateFile, // a .vqx file for the designer to import
        Print,        // a request for the printing window
    };
    Kind kind = Kind::Dropped;
    QString templatePath;  // TemplateFile: a local path
    LaunchRequest request; // Print
};

// What a receiver makes of a text: "Show"; "clipboard" (any case, blanks around it) replaced
// by clipboardText(); a text ending in ".vqx" names a template file (a file:// address becomes a
// local path); shorter than 16 characters is dropped; a rarizavezev:// address is decoded (one
// trailing "/" cut first); anything else is read as it stands. Only the raw text can name a
// template file, never what an address decodes to.
ReceivedText ReadReceivedText(const QString &text, RequestSource source, const std::function<QString()> &clipboardText);

// The text a start hands over: its arguments joined by blanks, or "Show" when there are none.
// A relative template path is made absolute against the start's folder, since the receiving
// instance runs elsewhere.
QString HandOverText(const QStringList &arguments, const QString &workingFolder);

} // namespace rz
