#include "platform/gbk.h"

#include <QList>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace rz {

namespace {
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
    QByteArray run(const QByteArray &in, int unitSize, const QByteArray &replacement)
    {
        QByteArray out;
        if (!valid() || in.isEmpty())
            return out;
        std::vector<char> buf(static_cast<size_t>(in.size()) * 4 + 16);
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
    // UTF-32 input so a skipped unit is always one whole character.
    QByteArray utf32;
    utf32.reserve(text.size() * 4);
    for (char32_t c : text.toUcs4()) {
        for (int i = 0; i < 4; ++i)
            utf32.append(static_cast<char>((c >> (8 * i)) & 0xFF));
    }
    Iconv cv("GBK", "UTF-32LE");
    return cv.run(utf32, 4, QByteArray("?"));
}

QString FromGbk(const QByteArray &bytes)
{
    Iconv cv("UTF-8", "GBK");
    return QString::fromUtf8(cv.run(bytes, 1, QByteArray("?")));
}

} // namespace rz
