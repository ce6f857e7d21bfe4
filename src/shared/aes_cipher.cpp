/*
 * Wraps OpenSSL's AES in ECB mode in one object that holds an enciphering context and a
 * deciphering context, and setCipherKey keys both together. Every transform goes through
 * encryptBlocks or decryptBlocks. These check that a key is set, then run a context in place over
 * whole blocks. The array and file methods build the framing around that: zero padding to whole
 * blocks, and optionally the plain length mod 16 in the last byte, which deciphering reads back to
 * cut the padding. Bad arguments, OpenSSL failures and file I/O failures throw CipherError, while
 * framing problems found on deciphering come back as an Outcome notice.
 */
#include "shared/aes_cipher.h"

#include "platform/gbk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <cstring>

namespace rz {

namespace {

// Gives the ECB cipher for a key size in bits, or nullptr for any other size, which setCipherKey
// turns into IllegalKeyBits.
const EVP_CIPHER *cipherFor(int keyBits)
{
    switch (keyBits) {
    case 128: return EVP_aes_128_ecb();
    case 192: return EVP_aes_192_ecb();
    case 256: return EVP_aes_256_ecb();
    default: return nullptr;
    }
}

// Passes the data to OpenSSL in pieces of at most FileChunk bytes so each count fits
// EVP_CipherUpdate's int. FileChunk is 250000 blocks, so every piece stays block-aligned. With
// padding off, a length that is not whole blocks makes written fall short of part and throws.
void runBlocks(EVP_CIPHER_CTX *ctx, char *data, qint64 length)
{
    auto *bytes = reinterpret_cast<unsigned char *>(data);
    while (length > 0) {
        const int part = static_cast<int>(std::min<qint64>(length, AesCipher::FileChunk));
        int written = 0;
        if (EVP_CipherUpdate(ctx, bytes, &written, bytes, part) != 1 || written != part)
            throw CipherError(ErrorNumber::InvalidProcedureCall, QStringLiteral("AES block transform failed"));
        bytes += part;
        length -= part;
    }
}

// Cuts or zero-extends to exactly size bytes: a 5-byte phrase with size 32 gives its 5 bytes
// followed by 27 zeros.
QByteArray zeroExtended(QByteArray bytes, int size)
{
    bytes.truncate(size);
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Requires a whole block starting at offset. For a 32-byte array, offsets 0 through 16 pass and 17
// throws; an array shorter than 16 bytes refuses every offset.
void checkRange(const QByteArray &array, qsizetype offset)
{
    if (offset < 0 || offset > array.size() - AesCipher::BlockSize)
        throw CipherError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

// A missing input file gives FileNotFound, and any other open failure gives PathFileAccess; the
// existence check is made only when reading.
void openOrThrow(QFile &file, QIODevice::OpenMode mode)
{
    if (mode & QIODevice::ReadOnly && !file.exists())
        throw CipherError(ErrorNumber::FileNotFound, QStringLiteral("File not found"));
    if (!file.open(mode))
        throw CipherError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error"));
}

// A short read, or -1 on error, throws rather than leaving unread bytes in the buffer.
void readExactly(QFile &file, char *into, qint64 length)
{
    if (file.read(into, length) != length)
        throw CipherError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error"));
}

// Zero lengths are skipped: fileDecrypt's last write is empty when the last block's length byte is
// 0 and only that block remains.
void writeExactly(QFile &file, const char *from, qint64 length)
{
    if (length > 0 && file.write(from, length) != length)
        throw CipherError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error"));
}

} // namespace

// The two contexts are owned here and freed only in the destructor; copying is deleted so each
// pointer has a single owner.
AesCipher::AesCipher() : enc_(EVP_CIPHER_CTX_new()), dec_(EVP_CIPHER_CTX_new())
{
    if (!enc_ || !dec_)
        throw CipherError(ErrorNumber::OutOfMemory, QStringLiteral("Out of memory"));
}

AesCipher::~AesCipher()
{
    EVP_CIPHER_CTX_free(enc_);
    EVP_CIPHER_CTX_free(dec_);
}

// Both contexts get the same key, so enciphering and deciphering always match. The size checks
// throw before either context is touched, so a refused call keeps the earlier key; pass may be
// longer than the key, and only its first keyBits/8 bytes are read.
int AesCipher::setCipherKey(const QByteArray &pass, int keyBits)
{
    const EVP_CIPHER *cipher = cipherFor(keyBits);
    if (!cipher)
        throw CipherError(ErrorNumber::IllegalKeyBits,
                          QStringLiteral("cRijndael.setCipherKey - Illegal keyBits Value"));
    if (pass.size() < keyBits / 8)
        throw CipherError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const auto *key = reinterpret_cast<const unsigned char *>(pass.constData());
    if (EVP_CipherInit_ex(enc_, cipher, nullptr, key, nullptr, 1) != 1
        || EVP_CipherInit_ex(dec_, cipher, nullptr, key, nullptr, 0) != 1)
        throw CipherError(ErrorNumber::InvalidProcedureCall, QStringLiteral("AES key setup failed"));
    // Framing is ours; the transform sees whole blocks only.
    EVP_CIPHER_CTX_set_padding(enc_, 0);
    EVP_CIPHER_CTX_set_padding(dec_, 0);
    // Set only once both inits have succeeded; until then every transform throws through
    // requireKey.
    keySet_ = true;
    return 0;
}

int AesCipher::setCipherKeyString(const QString &passPhrase, int keyBits)
{
    // The phrase is always made 32 bytes long, so the length check passes for every key size and
    // the 128- and 192-bit keys use its leading bytes.
    return setCipherKey(zeroExtended(ToGbk(passPhrase), 32), keyBits);
}

void AesCipher::requireKey() const
{
    if (!keySet_)
        throw CipherError(ErrorNumber::InvalidProcedureCall, QStringLiteral("AES key not set"));
}

void AesCipher::encryptBlocks(char *data, qint64 length)
{
    requireKey();
    runBlocks(enc_, data, length);
}

void AesCipher::decryptBlocks(char *data, qint64 length)
{
    requireKey();
    runBlocks(dec_, data, length);
}

// Both offsets are checked before anything is copied, and going through a local block lets the two
// arrays be one, even with overlapping ranges.
void AesCipher::blockEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, int p, int q)
{
    checkRange(plaintext, p);
    checkRange(ciphertext, q);
    char block[BlockSize];
    std::memcpy(block, plaintext.constData() + p, BlockSize); // plaintext may be ciphertext
    encryptBlocks(block, BlockSize);
    std::memcpy(ciphertext.data() + q, block, BlockSize);
}

void AesCipher::blockDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, int p, int q)
{
    checkRange(plaintext, p);
    checkRange(ciphertext, q);
    char block[BlockSize];
    std::memcpy(block, ciphertext.constData() + q, BlockSize);
    decryptBlocks(block, BlockSize);
    std::memcpy(plaintext.data() + p, block, BlockSize);
}

int AesCipher::arrayEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, int appendsize)
{
    const qsizetype n = plaintext.size();
    // With the length byte, a whole extra block is always added: 20 bytes give 32, and 16 bytes
    // give 32 with 0 in the last byte. Without it, the size only rounds up: 20 gives 32, 16 gives
    // 16, and 0 gives 0.
    const qsizetype size = appendsize ? BlockSize * (n / BlockSize + 1) : (n + BlockSize - 1) / BlockSize * BlockSize;
    QByteArray out(size, '\0');
    std::memcpy(out.data(), plaintext.constData(), static_cast<size_t>(n));
    if (appendsize)
        out[size - 1] = static_cast<char>(n % BlockSize);
    encryptBlocks(out.data(), size);
    // Assigned only after enciphering, so a throw from requireKey leaves ciphertext as it was.
    ciphertext = out;
    return 0;
}

Outcome<int> AesCipher::arrayDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, int appendsize)
{
    const qsizetype m = ciphertext.size();
    // Checked before anything is deciphered, so this refusal leaves plaintext untouched.
    if (m % BlockSize != 0)
        return {-1, CipherNotice(QStringLiteral("ciphertext size not a multiple of block size"))};
    QByteArray out = ciphertext;
    decryptBlocks(out.data(), m);
    if (!appendsize) {
        plaintext = out;
        return {0, std::nullopt};
    }
    // No block means no length byte either: as bad as a length byte out of range.
    const int length = m > 0 ? static_cast<unsigned char>(out.at(m - 1)) : BlockSize;
    if (length >= BlockSize) {
        plaintext = out;
        return {1, CipherNotice(QStringLiteral("warning - incorrect length field"))};
    }
    // Drops the last block's padding: 32 bytes with a length byte of 4 keep 16 + 4 = 20.
    out.truncate(m - BlockSize + length);
    plaintext = out;
    return {0, std::nullopt};
}

int AesCipher::fileEncrypt(const QString &plaintextFileName, const QString &ciphertextFileName)
{
    requireKey();
    QFile in(plaintextFileName);
    openOrThrow(in, QIODevice::ReadOnly);
    const qint64 length = in.size();
    QFile out(ciphertextFileName);
    openOrThrow(out, QIODevice::WriteOnly | QIODevice::Truncate);

    // total is the framed output size. A 20-byte file gives total 32: 20 bytes are read, byte 31
    // becomes 4, and 32 bytes are written.
    qint64 total = BlockSize * (length / BlockSize + 1);
    QByteArray buffer;
    // Loops only while more than one chunk remains, so the last piece, of up to FileChunk bytes,
    // is always framed below.
    while (total > FileChunk) {
        buffer.resize(FileChunk);
        readExactly(in, buffer.data(), FileChunk);
        encryptBlocks(buffer.data(), FileChunk);
        writeExactly(out, buffer.constData(), FileChunk);
        total -= FileChunk;
    }
    // A fresh zero-filled buffer provides the padding after the file's tail.
    buffer = QByteArray(total, '\0');
    readExactly(in, buffer.data(), length - in.pos()); // always less than total
    buffer[total - 1] = static_cast<char>(length % BlockSize);
    encryptBlocks(buffer.data(), total);
    writeExactly(out, buffer.constData(), total);
    // A failed final write throws here instead of being lost when out closes.
    if (!out.flush())
        throw CipherError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error"));
    return 0;
}

Outcome<int> AesCipher::fileDecrypt(const QString &plaintextFileName, const QString &ciphertextFileName)
{
    requireKey();
    const QFileInfo info(ciphertextFileName);
    if (!info.exists() || !info.isFile())
        throw CipherError(ErrorNumber::FileNotFound, QStringLiteral("File not found"));
    // The size checks come before either file is opened, so a refused file creates or truncates no
    // output.
    qint64 remaining = info.size();
    // An empty file is refused as well, since it has no block and so no length byte.
    if (remaining == 0 || remaining % BlockSize != 0)
        return {1, CipherNotice(QStringLiteral("File Size Error - ciphertext file not a multiple of block size"))};
    QFile in(ciphertextFileName);
    openOrThrow(in, QIODevice::ReadOnly);
    QFile out(plaintextFileName);
    openOrThrow(out, QIODevice::WriteOnly | QIODevice::Truncate);

    QByteArray buffer;
    while (remaining > FileChunk) {
        buffer.resize(FileChunk);
        readExactly(in, buffer.data(), FileChunk);
        decryptBlocks(buffer.data(), FileChunk);
        writeExactly(out, buffer.constData(), FileChunk);
        remaining -= FileChunk;
    }
    buffer.resize(remaining);
    readExactly(in, buffer.data(), remaining);
    decryptBlocks(buffer.data(), remaining);
    // For a 32-byte file whose last byte is 4, the output gets 16 + 4 = 20 bytes.
    const int length = static_cast<unsigned char>(buffer.at(remaining - 1));
    Outcome<int> result{0, std::nullopt};
    if (length < BlockSize) {
        writeExactly(out, buffer.constData(), remaining - BlockSize + length);
    } else {
        // Wrong key or damaged file: keep every byte, but do not call it a success.
        result = {1, CipherNotice(
                         QStringLiteral("warning - incorrect length field in decrypted file.\nWrong key or keysize?"))};
        writeExactly(out, buffer.constData(), remaining);
    }
    if (!out.flush())
        throw CipherError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error"));
    return result;
}

Notice CipherNotice(const QString &text) { return {text, QCoreApplication::applicationName(), MsgIcon::None}; }

// A function-local static, built on first call and shared by every caller, so a key set by one
// caller stays in force for the others.
AesCipher &SharedCipher()
{
    static AesCipher cipher;
    return cipher;
}

} // namespace rz
