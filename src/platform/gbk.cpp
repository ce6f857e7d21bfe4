#include "platform/gbk.h"

#include <QList>

#include <algorithm>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace rz {

namespace {
constexpr qsizetype kGbkChunk = 64 * 1024;

// iconv handle owner; one conversion per call keeps it re-entrant.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts, replacing an unconvertible input unit (of unitSize bytes) with `replacement`.
    // The output goes through a buffer of bounded size: one of four times the input, cleared first,
    // made a long text cost more than its conversion.
    QByteArray run(QByteArrayView in, int unitSize, const QByteArray &replacement)
    {
        QByteArray out;
        if (!valid() || in.isEmpty())
            return out;
        std::vector<char> buf(static_cast<size_t>(std::min<qsizetype>(in.size() * 4 + 16, kGbkChunk)));
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        while (srcLeft > 0) {
            char *dst = buf.data();
            size_t dstLeft = buf.size();
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf.data(), static_cast<qsizetype>(buf.size() - dstLeft));
            if (r != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one unit and mark it.
            const size_t skip = std::min(srcLeft, static_cast<size_t>(unitSize));
            src += skip;
            srcLeft -= skip;
            out.append(replacement);
        }
        return out;
    }

private:
    iconv_t cd_;
};
} // namespace

QByteArray ToGbk(const QString &text)
{
    Iconv cv("GBK", "UTF-32LE");
    if (!cv.valid())
        return QByteArray();
    QByteArray out;
    out.reserve(text.size());
    // Runs of characters beyond ASCII go through iconv as UTF-32, so a skipped unit is always one
    // whole character (a lone surrogate is U+FFFD); ASCII is the same byte in GBK.
    QByteArray utf32;
    auto convert = [&] {
        out += cv.run(utf32, 4, QByteArray("?"));
        utf32.resize(0);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (c < 0x80 && utf32.isEmpty()) {
            out.append(static_cast<char>(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text.at(++i).unicode());
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        for (int k = 0; k < 4; ++k)
            utf32.append(static_cast<char>((c >> (8 * k)) & 0xFF));
        if (utf32.size() >= kGbkChunk)
            convert();
    }
    if (!utf32.isEmpty())
        convert();
    return out;
}

QString FromGbk(const QByteArray &bytes)
{
    Iconv cv("UTF-8", "GBK");
    return QString::fromUtf8(cv.run(bytes, 1, QByteArray("?")));
}

} // namespace rz
