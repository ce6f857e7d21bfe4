/*
 * Makes and checks stored passwords. HashPassword draws a random salt, runs derive and joins
 * scheme, count, salt and hash with "$". VerifyPassword splits such a text, checks each part,
 * derives again with the stored salt and count, and compares the results.
 */
#include "shared/password_store.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace rz {

namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int Iterations = 100000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A stored count beyond this is not ours; refusing it keeps a forged row from stalling the login.
constexpr int MaxIterations = 10000000;

// Derives `length` bytes from the UTF-8 password; an OpenSSL failure throws runtime_error instead
// of giving a zeroed hash.
QByteArray derive(const QString &plain, const QByteArray &salt, int iterations, int length)
{
    const QByteArray password = plain.toUtf8();
    QByteArray out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

bool isHex(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    // The empty text and an odd count of digits are refused, so every pair of digits makes one
    // byte.
    return !text.isEmpty() && text.size() % 2 == 0;
}

} // namespace

QString HashPassword(const QString &plain)
{
    // The empty password stays the empty text, which VerifyPassword matches only against the empty
    // password.
    if (plain.isEmpty())
        return {};
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    const QByteArray hash = derive(plain, salt, Iterations, HashBytes);
    // Hex, not Base64: the column compares without regard to case.
    return Scheme + QLatin1Char('$') + QString::number(Iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool VerifyPassword(const QString &plain, const QString &stored)
{
    if (stored.isEmpty())
        return plain.isEmpty();
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0).compare(Scheme, Qt::CaseInsensitive) != 0)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // Only a count within 1..MaxIterations and two well-formed hex fields go on; anything else
    // simply fails to match.
    if (!ok || iterations < 1 || iterations > MaxIterations || !isHex(parts.at(2)) || !isHex(parts.at(3)))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    // A hash of any length but 32 bytes cannot match, and the fixed-length compare below relies on
    // this.
    if (expected.size() != HashBytes)
        return false;
    const QByteArray actual = derive(plain, salt, iterations, HashBytes);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), HashBytes) == 0;
}

} // namespace rz
