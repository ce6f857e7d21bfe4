#pragma once
#include <QString>

#include <stdexcept>

namespace rz {

// The run-time error numbers the program raises and shows in its failure messages.
namespace ErrorNumber {
constexpr int IllegalKeyBits = 1; // the cipher asked for a key size it does not have
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int InvalidUseOfNull = 94;
constexpr int InvalidPicture = 481;
constexpr int ObjectAlreadyLoaded = 360;
constexpr int PrinterError = 482;
} // namespace ErrorNumber

// A run-time failure with a number and a description, as handlers show them in the standard
// failure message. Each layer throws its own subclass; a handler may catch AppError for all.
class AppError : public std::runtime_error {
public:
    AppError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description)
    {
    }
    int number() const { return number_; }
    QString description() const { return description_; }

private:
    int number_;
    QString description_;
};

} // namespace rz
