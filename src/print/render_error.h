#pragma once
#include <QString>

#include <stdexcept>

namespace rz {

// A failure while a page is drawn. The renderer catches none of its own; the print job and the
// preview end through their failure path and show number and description.
class RenderError : public std::runtime_error {
public:
    RenderError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description)
    {
    }
    int number() const { return number_; }
    QString description() const { return description_; }

private:
    int number_;
    QString description_;
};

namespace RenderErrorNumber {
constexpr int TypeMismatch = 13;     // a property text that must be a number is not one
constexpr int InvalidPicture = 481;  // a picture file that cannot be decoded
} // namespace RenderErrorNumber

} // namespace rz
