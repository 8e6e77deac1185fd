#pragma once
// Files that hold secrets (the logins' hashes, passwords): readable by their owner only from
// the moment they exist, in folders only the owner can enter.
#include <QString>

namespace core {

// Creates the folder and the missing ones above it, each 0700 (an existing folder is left as it is).
// Raises core::Exception naming the folder when one cannot be created, or when the folder
// (made now or found) is not a folder of this user that only this user may write.
void makePrivateFolder(const QString& path);

// Creates the file empty with mode 0600 when it does not exist; an existing file is left as it is.
// Raises core::Exception naming the file when it cannot be created, or when the file found is a
// link, another user's, or writable by others.
void createPrivateFile(const QString& path);

// The private temporary folder of this user or session, created 0700 when missing. Raises
// core::Exception naming the folder when it is a symbolic link (whoever made it chose where it
// points), not a folder, another user's, or open to anyone else in any way (mode other than 0700).
void makePrivateTempFolder(const QString& path);

// Writes the file with mode 0600 through a temporary name in the same folder, so that a failure
// leaves no file and a link found at `path` is replaced, never followed. Raises core::Exception.
void writePrivateFile(const QString& path, const QByteArray& content);

}  // namespace core
