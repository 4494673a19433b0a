#pragma once
// Exceptions of the runtime: the base Exception with a text, the silent
// EAbort that every event dispatcher swallows, and EDatabaseError raised with
// the database's own wording.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    ~Exception() override;
    const QString& Message() const { return message_; }
    void SetMessage(const QString& m) { message_ = m; utf8_ = m.toStdString(); }
    const char* what() const noexcept override { return utf8_.c_str(); }
    // Class name as the original runtime reports it ("Exception", "EAbort"...).
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
    QString message_;
    std::string utf8_;
};

// The silent abort: ends the running handler and shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    explicit EAbort(QString m) : Exception(std::move(m)) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

class EDatabaseError : public Exception {
public:
    // code: the database's native error number (Oracle's ORA-nnnnn), 0 when unknown.
    explicit EDatabaseError(QString m, int code = 0) : Exception(std::move(m)), code_(code) {}
    int ErrorCode() const { return code_; }
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }

private:
    int code_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

// Raises the silent abort.
[[noreturn]] void Abort();
