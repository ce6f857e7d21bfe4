#pragma once
// The next number of a serial-number field after a document printed.
#include <QString>

namespace rz {

// "0009" -> "0010", "99" -> "100", "2.50" -> "3.50": a plain number (optional sign, figures, an
// optional decimal part) goes up by one and keeps its width and decimals. A text with other
// characters raises its last run of figures and keeps the rest: "A009" -> "A010", "009A" ->
// "010A", "No.0009" -> "No.0010". A text without figures reads as 0: the result is "1" behind
// all but the last character of the text ("ABC" -> "AB1", "" -> "1").
// Full-width figures, signs and points (a Chinese input method's full-width mode) count as their
// ASCII forms and stay full width: "００９９" -> "０１００". Each figure keeps its width; a new leading
// figure takes the width of the one after it, and the "1" of a text without figures the width of
// the character it replaces.
QString NextSerialNumber(const QString &text);

} // namespace rz
