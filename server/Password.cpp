/*
 * Derives a salted key from a password, and checks a later attempt by deriving again with the
 * stored salt and iteration count.
 */
#include "server/Password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace server {

namespace {
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Differences pile up in diff, so the loop's length does not tell where the first mismatch lies:
// 0x41 against 0x43 leaves 0x02, hence false.
bool equalConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

PasswordHash hashPassword(const QString& password, int iterations) {
    PasswordHash h;
    h.salt.resize(kSaltBytes);
    // resize leaves the bytes uninitialised; they must be filled before derive reads them.
    QRandomGenerator::system()->generate(h.salt.begin(), h.salt.end());
    // Stored with the hash, so records made with another count still verify after the default
    // changes.
    h.iterations = iterations;
    h.hash = derive(password, h.salt, iterations);
    return h;
}

bool verifyPassword(const QString& password, const PasswordHash& stored) {
    // A default-constructed record, with 0 iterations, is refused here.
    if (stored.iterations <= 0 || stored.salt.isEmpty() || stored.hash.isEmpty()) {
        // Same work as a real check, so a missing account answers as slowly as a wrong password.
        derive(password, QByteArray(kSaltBytes, '\0'), kDefaultHashIterations);
        return false;
    }
    return equalConstantTime(derive(password, stored.salt, stored.iterations), stored.hash);
}

}  // namespace server
