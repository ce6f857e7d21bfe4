#pragma once
// AES (FIPS-197) in ECB mode with the program's framings for byte arrays and files. The block
// transform is OpenSSL's; data enciphered by earlier versions must keep deciphering, so nothing
// here may change the cipher or the framings.
//
// Framings: "without length byte" pads the data with zero bytes to whole blocks; "with length
// byte" pads to 16 × (length div 16 + 1) bytes and puts length mod 16 into the last byte.
#include <QByteArray>
#include <QString>

#include "platform/app_error.h"
#include "platform/notice.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace rz {

// A misuse of the cipher (wrong key size, bytes outside an array, file errors): a number and
// a description for the standard failure message of the calling handler.
class CipherError : public AppError {
public:
    using AppError::AppError;
};

class AesCipher {
public:
    AesCipher();
    ~AesCipher();
    AesCipher(const AesCipher &) = delete;
    AesCipher &operator=(const AesCipher &) = delete;

    // keyBits 128, 192 or 256: the key is the first keyBits/8 bytes of pass. Returns 0.
    // Another keyBits raises error 1 and keeps the earlier key.
    int setCipherKey(const QByteArray &pass, int keyBits);
    // The pass phrase's GBK bytes, cut or zero-extended to 32 bytes, as the key.
    int setCipherKeyString(const QString &passPhrase, int keyBits);

    // One 16-byte block from plaintext[p] into ciphertext[q]; the two may be the same array.
    void blockEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, int p, int q);
    // One 16-byte block from ciphertext[q] into plaintext[p].
    void blockDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, int p, int q);

    // ciphertext becomes the framed, enciphered plaintext; appendsize non-zero adds the length
    // byte. Returns 0.
    int arrayEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, int appendsize);
    // Gives 0 on success. -1 (plaintext untouched) when the ciphertext is not whole blocks; 1
    // (plaintext holding every deciphered byte) when the length byte is out of range; both with
    // their message as the refusal.
    Outcome<int> arrayDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, int appendsize);

    // The file framing with the length byte, in chunks of 4,000,000 bytes. Returns 0.
    int fileEncrypt(const QString &plaintextFileName, const QString &ciphertextFileName);
    // Gives 0 on success, 1 with its message as the refusal when the file is not whole blocks
    // (nothing written) or its length byte is out of range (the last block is then written uncut).
    Outcome<int> fileDecrypt(const QString &plaintextFileName, const QString &ciphertextFileName);

    static constexpr int BlockSize = 16;
    static constexpr qint64 FileChunk = 4000000;

private:
    // In-place ECB over whole blocks.
    void encryptBlocks(char *data, qint64 length);
    void decryptBlocks(char *data, qint64 length);
    void requireKey() const;

    EVP_CIPHER_CTX *enc_ = nullptr;
    EVP_CIPHER_CTX *dec_ = nullptr;
    bool keySet_ = false;
};

// The cipher's own box: titled with the program's name, no icon.
Notice CipherNotice(const QString &text);

// The one cipher object of the run, made on first use.
AesCipher &SharedCipher();

} // namespace rz
