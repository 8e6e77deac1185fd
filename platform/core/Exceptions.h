#pragma once
// The exception family the system's code raises and catches.
#include <QString>
#include <exception>
#include <string>

namespace core {

// Base of every exception of ours: carries the message text shown to the user.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// The silent abort: ends the current event without any message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// A database error: the server's code (ORA number, 0 when unknown) and its text.
class EDatabaseError : public Exception {
public:
    EDatabaseError(int code, QString message) : Exception(std::move(message)), code_(code) {}
    explicit EDatabaseError(QString message) : EDatabaseError(0, std::move(message)) {}
    int ErrorCode() const { return code_; }

private:
    int code_;
};

// A text that does not convert to the number or date asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A routine named by the configuration could not be found in the library.
class ErroCarregandoDll : public Exception {
public:
    using Exception::Exception;
};

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace core
