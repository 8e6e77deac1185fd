#pragma once
// Stored password hashes: salted PBKDF2-HMAC-SHA256, compared in constant time.
#include <QByteArray>
#include <QString>

namespace server {

struct PasswordHash {
    QByteArray salt;  // random bytes
    QByteArray hash;  // derived key
    int iterations = 0;
};

constexpr int kDefaultHashIterations = 100000;

PasswordHash hashPassword(const QString& password, int iterations = kDefaultHashIterations);
bool verifyPassword(const QString& password, const PasswordHash& stored);

}  // namespace server
