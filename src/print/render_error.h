#pragma once
#include <QString>

#include "platform/app_error.h"

namespace rz {

// A failure while a page is drawn. The renderer catches none of its own; the print job and the
// preview end through their failure path and show number and description.
class RenderError : public AppError {
public:
    using AppError::AppError;
};

namespace RenderErrorNumber {
constexpr int TypeMismatch = 13;    // a property text that must be a number is not one
constexpr int InvalidPicture = 481; // a picture file that cannot be decoded
} // namespace RenderErrorNumber

} // namespace rz
