#pragma once
#include <QString>

#include <stdexcept>

namespace rz {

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
