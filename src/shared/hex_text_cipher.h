#pragma once
// Texts enciphered with AES-128 under a short pass phrase and written as hex text: the web
// banner constants and the upgrade's stored version and updater token use it.
#include "platform/notice.h"

#include <QByteArray>
#include <QString>

namespace rz {

// The first `count` bytes as upper-case hex pairs, two blanks before each byte whose index is a
// non-zero multiple of groupBytes ("0AFF  10" for 0A FF 10 in groups of 2).
QString BytesToHexText(const QByteArray &data, int count, int groupBytes);
// Reads every two hex digits (either case) in a row as one byte, skipping all other characters;
// a last unpaired digit is ignored. data gets exactly the bytes read; returns their number.
int HexTextToBytes(const QString &text, QByteArray &data);
// The pass phrase's GBK bytes, cut after or zero-extended to 32 bytes.
QByteArray PassPhraseToKeyBytes(const QString &passPhrase);

// Replaces text by the hex text of its enciphered GBK bytes. Refuses empty input with "No Plaintext"
// or "No Password" and leaves text as it is. True when text was replaced.
Outcome<bool> EncryptText(QString &text, const QString &passPhrase);
// Replaces text by the deciphered GBK text, zero padding kept as trailing NULs. Refuses with
// "No Ciphertext", "No Password" or "Text not Hex data", or the cipher's message for a
// ciphertext that is not whole blocks, and then leaves text as it is. True when text was replaced.
Outcome<bool> DecryptText(QString &text, const QString &passPhrase);

} // namespace rz
