#pragma once
// Login passwords as stored in column pass of the user table: a salted PBKDF2-HMAC-SHA256 hash
// in one text, "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". Only the empty password is
// kept as it is (the empty text), so a user without a password, like the shipped
// administrator, needs none to log in. Hashes cannot be turned back into passwords.
#include <QString>

namespace rz {

// The most characters a password box takes: the login box and the password-change boxes alike,
// so a password that could be set can always be typed at the login.
inline constexpr int PasswordMaxLength = 30;

// A fresh salt every call, so the same password stores differently each time.
QString HashPassword(const QString &plain);
// True when plain is the password `stored` was made from. A stored text of another form
// never matches, except that the empty text matches the empty password.
bool VerifyPassword(const QString &plain, const QString &stored);

} // namespace rz
