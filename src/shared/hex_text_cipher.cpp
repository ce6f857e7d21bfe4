/*
 * Turns texts into hex text of AES-enciphered GBK bytes and back. EncryptText and DecryptText both
 * refuse empty inputs first, derive a 32-byte key from the pass phrase, set it on the shared
 * cipher with a 128-bit length, and convert the text through GBK. The two hex helpers carry the
 * ciphertext between bytes and text. Each call sets the key on the shared cipher right before it
 * is used.
 */
#include "shared/hex_text_cipher.h"

#include "platform/gbk.h"
#include "shared/aes_cipher.h"

namespace rz {

namespace {

// Length of the key array: a shorter pass phrase is zero-filled and a longer one cut, so "abc"
// gives its 3 GBK bytes and 29 zeros.
constexpr int KeyBytes = 32;
// The ciphertext is written with a double blank after every 16 bytes.
constexpr int GroupBytes = 16;

// The refused outcome is false plus a notice carrying the message; callers return it before
// touching text.
Outcome<bool> refused(const QString &text) { return {false, CipherNotice(text)}; }

// Yields 0 to 15 for a hex digit of either case and -1 for any other character, which
// HexTextToBytes then skips.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString BytesToHexText(const QByteArray &data, int count, int groupBytes)
{
    static const char digits[] = "0123456789ABCDEF";
    // A negative count reads as 0 and a count beyond the data is cut to its size, so n bytes give
    // 2n characters plus 2 for each group break.
    const qsizetype n = std::min<qsizetype>(std::max(count, 0), data.size());
    QString out;
    out.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i) {
        // With groupBytes 16 the blanks go before bytes 16, 32 and so on; groupBytes 0 or less
        // writes one unbroken run.
        if (i > 0 && groupBytes > 0 && i % groupBytes == 0)
            out.append(QStringLiteral("  "));
        const auto b = static_cast<unsigned char>(data.at(i));
        out.append(QLatin1Char(digits[b >> 4]));
        out.append(QLatin1Char(digits[b & 0x0F]));
    }
    return out;
}

int HexTextToBytes(const QString &text, QByteArray &data)
{
    QByteArray out;
    out.reserve(text.size() / 2);
    // high holds the first digit of a pair until its partner arrives, -1 meaning none is pending;
    // skipped characters may sit between them, so "A B" reads as 0xAB.
    int high = -1;
    for (QChar c : text) {
        const int v = hexValue(c);
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.append(static_cast<char>((high << 4) | v));
            high = -1;
        }
    }
    // data is replaced even when nothing was read, so a 0 result comes with an empty array.
    data = out;
    return static_cast<int>(out.size());
}

QByteArray PassPhraseToKeyBytes(const QString &passPhrase)
{
    QByteArray key = ToGbk(passPhrase);
    key.truncate(KeyBytes);
    key.append(QByteArray(KeyBytes - key.size(), '\0'));
    return key;
}

Outcome<bool> EncryptText(QString &text, const QString &passPhrase)
{
    if (text.isEmpty()) {
        return refused(QStringLiteral("No Plaintext"));
    }
    if (passPhrase.isEmpty()) {
        return refused(QStringLiteral("No Password"));
    }
    AesCipher &cipher = SharedCipher();
    cipher.setCipherKey(PassPhraseToKeyBytes(passPhrase), 128);
    QByteArray ciphertext;
    cipher.arrayEncrypt(ToGbk(text), ciphertext, 0);
    // The whole ciphertext is written: 32 bytes become 64 hex digits with one double blank after
    // the 32nd.
    text = BytesToHexText(ciphertext, static_cast<int>(ciphertext.size()), GroupBytes);
    return {true, std::nullopt};
}

Outcome<bool> DecryptText(QString &text, const QString &passPhrase)
{
    if (text.isEmpty()) {
        return refused(QStringLiteral("No Ciphertext"));
    }
    if (passPhrase.isEmpty()) {
        return refused(QStringLiteral("No Password"));
    }
    // Neither the key nor the hex check touches text, so any refusal below still leaves it as it
    // was.
    const QByteArray key = PassPhraseToKeyBytes(passPhrase);
    QByteArray ciphertext;
    // No whole pair of hex digits was found, as in "zz" or a lone "A".
    if (HexTextToBytes(text, ciphertext) == 0) {
        return refused(QStringLiteral("Text not Hex data"));
    }
    AesCipher &cipher = SharedCipher();
    cipher.setCipherKey(key, 128);
    QByteArray plain;
    const Outcome<int> deciphered = cipher.arrayDecrypt(plain, ciphertext, 0);
    // A non-zero cipher result passes the cipher's own notice on, and text stays unchanged.
    if (deciphered.value != 0)
        return {false, deciphered.refusal};
    text = FromGbk(plain);
    return {true, std::nullopt};
}

} // namespace rz
