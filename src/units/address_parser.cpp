/*
 * Splits a pasted shipping address into boxes: province, city, district, street address, contact
 * name, mobile, telephone and post code. SplitPastedAddress cuts the text at line breaks, then in
 * turn at full-width commas, blanks and semicolons. ParsePastedAddress feeds each piece in order
 * to an AddressPieceParser. The parser keeps the boxes and the pending flags across pieces, and
 * each region search returns nothing once its flag is off. Every piece first loses its labels. It
 * then goes to the number boxes if it holds only digits, to parseAddressLine if it names two or
 * more regions, or otherwise to parseOtherPiece. Province names and special cities come from two
 * resource files, loaded once.
 */
#include "units/address_parser.h"

#include "shared/blank_text.h"

#include <QFile>

#include <array>
#include <bitset>
#include <vector>

// Resources of a static library need an explicit reference to be linked in.
static void initAddressResources() { Q_INIT_RESOURCE(address_names); }

namespace rz {

namespace {

// One line of the province list. The first word is the short name that is searched for; the second
// word, if present, is the full name, preferred when the text holds it.
struct ProvinceName {
    QString shortName;
    QString fullName; // "" when the short name is all there is
};

struct RegionNames {
    std::vector<ProvinceName> provinces;
    QStringList specialCities;
    // Indexed by UTF-16 code unit, so one bit test rules out a position before any string
    // comparison.
    std::bitset<0x10000> provinceStarts; // first characters of the province names
};

// Returns the trimmed, non-empty lines that do not start with '#'. A resource that cannot be
// opened gives an empty list, which leaves no provinces or special cities to find.
QStringList dataLines(const QString &resource)
{
    initAddressResources();
    QFile file(resource);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#')))
            lines << t;
    }
    return lines;
}

const RegionNames &regionNames()
{
    // Built on first use and kept for the life of the program. A function-local static is
    // initialised only once.
    static const RegionNames names = [] {
        RegionNames n;
        for (const QString &line : dataLines(QStringLiteral(":/address/provinces.txt"))) {
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A line with a single word gets an empty full name, because QStringList::value
            // returns an empty string for a missing index.
            n.provinces.push_back({parts.value(0), parts.value(1)});
            if (!parts.value(0).isEmpty())
                n.provinceStarts.set(parts.value(0).front().unicode());
        }
        n.specialCities = dataLines(QStringLiteral(":/address/municipal_cities.txt"));
        return n;
    }();
    return names;
}

constexpr char16_t kBlank = u' ';
const QString kProvinceEnding = QStringLiteral("省");
const QString kCityEnding = QStringLiteral("市");
constexpr char16_t kCityChar = u'市';

// An empty prefix counts as no match, so callers can pass a region that has not been found yet.
bool removeLeading(QString &text, const QString &prefix)
{
    if (prefix.isEmpty() || !text.startsWith(prefix))
        return false;
    text.remove(0, prefix.size());
    return true;
}

// The text after the first occurrence of x (x is known to occur).
void cutAfter(QString &text, const QString &x)
{
    // If x does not occur, the text stays whole.
    const qsizetype at = text.indexOf(x);
    if (at >= 0)
        text = text.mid(at + x.size());
}

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// One line break (CR LF, LF or CR) off each end, done twice as the pieces of old clipboards
// could carry a stray pair.
void trimLineBreaks(QString &text)
{
    // For example, "\r\n\r\nabc\n" becomes "abc": the two rounds take both leading pairs, and the
    // first round takes the trailing LF.
    for (int round = 0; round < 2; ++round) {
        if (text.startsWith(QLatin1String("\r\n")))
            text.remove(0, 2);
        else if (!text.isEmpty() && isLineBreak(text.front()))
            text.remove(0, 1);
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (!text.isEmpty() && isLineBreak(text.back()))
            text.chop(1);
    }
}

// Labels taken off the front of a piece, each once, in this order.
const std::array<QString, 19> &pieceLabels()
{
    // Each label is tried once, in this order, and only at the piece's current start. So
    // "联系电话:0571" loses the whole of 联系电话 before 电话 is tried, which leaves ":0571" for the colon
    // step.
    static const std::array<QString, 19> labels = {
        QStringLiteral("运送方式"), QStringLiteral("收货地址"), QStringLiteral("联系地址"), QStringLiteral("地址"),
        QStringLiteral("收货单位"), QStringLiteral("单位名称"), QStringLiteral("单位"),     QStringLiteral("国家"),
        QStringLiteral("国家"),     QStringLiteral("姓名"),     QStringLiteral("联系电话"), QStringLiteral("电话"),
        QStringLiteral("联系手机"), QStringLiteral("手机"),     QStringLiteral("省："),     QStringLiteral("省:"),
        QStringLiteral("市:"),      QStringLiteral("市："),     QStringLiteral("邮编"),
    };
    return labels;
}

const QString kMobileWord = QStringLiteral("手机");
const QString kTelephoneWord = QStringLiteral("电话");
const QString kPostCodeWord = QStringLiteral("邮编");

bool holdsNumberWord(const QString &text)
{
    return text.contains(kMobileWord) || text.contains(kTelephoneWord) || text.contains(kPostCodeWord);
}

// Level 0 cuts at line breaks: CR LF, a lone LF or a lone CR. Returns the position and length.
std::pair<qsizetype, qsizetype> findSeparator(QStringView text, int level)
{
    // Levels 1 to 3 cut at a full-width comma, a blank and a semicolon, each one character long.
    static const std::array<QChar, 4> separators = {QChar(u'\n'), QChar(u'，'), QChar(kBlank), QChar(u';')};
    if (level > 0) {
        const qsizetype at = text.indexOf(separators.at(static_cast<size_t>(level)));
        return {at, 1};
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        // CR LF counts as a single separator of length 2.
        if (text[i] == u'\r')
            return {i, i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1};
        if (text[i] == u'\n')
            return {i, 1};
    }
    return {-1, 0};
}

// Splits at one separator kind and hands each part on to the next kind.
void splitLevel(QStringView text, int level, QStringList &pieces)
{
    // Level 4 is past the last separator kind, so the part becomes a piece, even when it is empty.
    if (level == 4) {
        pieces << text.toString();
        return;
    }
    QStringView rest = text;
    // Each part before a separator is trimmed and cut by the finer kinds, and the search restarts
    // on the trimmed rest. For example, "张三 ，139" splits at '，' into "张三" and "139", and each part
    // is then cut at blanks.
    for (auto [at, length] = findSeparator(rest, level); at >= 0; std::tie(at, length) = findSeparator(rest, level)) {
        splitLevel(TrimBlanks(rest.left(at)), level + 1, pieces);
        rest = TrimBlanks(rest.mid(at + length));
    }
    splitLevel(TrimBlanks(rest), level + 1, pieces);
}

} // namespace

// Accepts only ASCII digits, '-' and the ASCII blank. An empty text passes, since the loop finds
// nothing to reject.
bool IsAddressNumberPiece(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'-' || u == kBlank))
            return false;
    }
    return true;
}

QStringList SplitPastedAddress(const QString &text)
{
    // Windows clipboards end lines in CR LF, Linux ones in LF, old Mac text in CR: all cut alike.
    QStringList pieces;
    splitLevel(text, 0, pieces);
    return pieces;
}

AddressPasteResult ParsePastedAddress(const QString &text, const AddressPasteOptions &options)
{
    AddressPieceParser parser(options);
    // Pieces are fed in text order, so boxes filled and flags cleared by earlier pieces govern how
    // later ones are read.
    for (const QString &piece : SplitPastedAddress(TrimBlanks(QStringView(text)).toString()))
        parser.submitPiece(piece);
    return {parser.boxes(), parser.flags()};
}

AddressPieceParser::AddressPieceParser(const AddressPasteOptions &options, const AddressBoxes &boxes,
                                       const AddressPasteFlags &flags)
    : options_(options), boxes_(boxes), flags_(flags)
{
}

void AddressPieceParser::submitPiece(const QString &piece)
{
    // Recorded for each piece, because a contact name is taken only from a piece of fewer than
    // five characters.
    flags_.pieceShort = piece.size() < 5;
    parsePiece(piece);
}

QString AddressPieceParser::findProvinceName(const QString &text) const
{
    if (!flags_.provincePending)
        return {};
    const RegionNames &names = regionNames();
    // The first position of every name in one pass over the text; most pieces (names, numbers,
    // streets) hold no character a province name starts with.
    std::array<qsizetype, 64> firstAt;
    firstAt.fill(-1);
    const QStringView view(text);
    bool any = false;
    // A single pass over the text: at each position whose character can start a name, every name
    // not yet seen is tested there, and its first position is recorded. Only the first 64 names of
    // the list take part.
    for (qsizetype p = 0; p < view.size(); ++p) {
        if (!names.provinceStarts.test(view[p].unicode()))
            continue;
        const QStringView rest = view.mid(p);
        for (size_t i = 0; i < names.provinces.size() && i < firstAt.size(); ++i) {
            const QString &name = names.provinces[i].shortName;
            if (firstAt[i] < 0 && name.front() == rest.front() && rest.startsWith(name)) {
                firstAt[i] = p;
                any = true;
            }
        }
    }
    if (!any)
        return {};
    QString choice;
    qsizetype choiceAt = -1;
    for (size_t i = 0; i < names.provinces.size() && i < firstAt.size(); ++i) {
        const ProvinceName &name = names.provinces[i];
        const qsizetype at = firstAt[i];
        if (at < 0)
            continue;
        // The name that starts earliest wins. Its full name is used when the text contains it, and
        // the winner's position is then measured on the chosen string.
        if (choice.isEmpty() || at < choiceAt) {
            choice = !name.fullName.isEmpty() && text.contains(name.fullName) ? name.fullName : name.shortName;
            choiceAt = text.indexOf(choice);
        }
    }
    return choice;
}

QString AddressPieceParser::findCityName(const QString &text) const
{
    if (!flags_.cityPending)
        return {};
    // The candidate is the text before the first 市, for example "西湖" from "西湖市场". A special city
    // found in that head replaces it, with the last match in list order winning. A result longer
    // than six characters gives nothing.
    const qsizetype cityEnd = text.indexOf(QChar(kCityChar));
    if (cityEnd < 0)
        return {};
    // A special city counts when it starts before the first 市; none of their characters is 市,
    // so such an occurrence lies wholly in the text before it.
    const QStringView head = QStringView(text).left(cityEnd);
    QString choice = head.toString();
    for (const QString &name : regionNames().specialCities) {
        if (head.contains(name.front()) && head.contains(name))
            choice = name;
    }
    return choice.size() > 6 ? QString() : choice;
}

QString AddressPieceParser::findDistrictName(QString &text) const
{
    // The caller's text is changed even when no district is pending. A leading city name is
    // stripped, and it is put back unless a 市 follows it.
    text = TrimBlanks(text);
    const QString &city = boxes_.city;
    if (text.startsWith(city)) {
        text.remove(0, city.size());
        text = TrimBlanks(text);
        if (!removeLeading(text, kCityEnding))
            text.prepend(city);
        text = TrimBlanks(text);
    }
    QString choice;
    // Each ending cuts at its first occurrence, and the last ending found in this order wins. For
    // example, "余杭区良渚镇" first gives "余杭区良渚镇" from 镇, which 区 then replaces with "余杭区".
    for (QChar ending : {QChar(u'市'), QChar(u'县'), QChar(u'镇'), QChar(u'区')}) {
        const qsizetype at = text.indexOf(ending);
        if (at >= 0)
            choice = text.left(at + 1);
    }
    // A bare ending character, more than six characters, or a text naming 自治区 yields no district.
    if (choice.size() == 1 || choice.size() > 6
        || (text.contains(QChar(u'治')) && text.contains(QStringLiteral("自治区"))))
        choice.clear();
    return flags_.districtPending ? choice : QString();
}

void AddressPieceParser::parsePiece(QString piece)
{
    piece = TrimBlanks(piece);
    if (piece.isEmpty())
        return;
    trimLineBreaks(piece);
    // Only labels that begin with the piece's current first character are tried.
    for (const QString &label : pieceLabels()) {
        if (!piece.isEmpty() && piece.front() == label.front())
            removeLeading(piece, label);
    }
    piece = TrimBlanks(piece);
    // Removes one colon, ASCII or full-width, left behind by a label.
    removeLeading(piece, QStringLiteral(":"));
    removeLeading(piece, QStringLiteral("："));
    trimLineBreaks(piece);
    piece = TrimBlanks(piece);
    if (piece.isEmpty())
        return;
    // Pure numbers are handled first. Region counting is done only on pieces that contain other
    // characters.
    if (parseNumberPiece(piece))
        return;
    if (countRegions(piece) >= 2)
        parseAddressLine(piece);
    else
        parseOtherPiece(piece);
}

bool AddressPieceParser::parseNumberPiece(const QString &piece)
{
    if (!IsAddressNumberPiece(piece))
        return false;
    const qsizetype n = piece.size();
    // For example, "310012" (6 characters) becomes the post code. "13912345678" (11) becomes the
    // mobile while that box is empty, otherwise it joins the telephone. "28" is appended to the
    // address. "0571-87654321" (13) joins the telephone with a trailing blank, so several numbers
    // collect there.
    if (n == 6)
        boxes_.postCode = piece;
    else if (n == 11 && boxes_.mobile.isEmpty())
        boxes_.mobile = piece;
    else if (n < 7)
        boxes_.address += piece;
    else
        boxes_.telephone += piece + QChar(kBlank);
    return true;
}

// How many of province, city and district the piece names, found in that order on a copy.
int AddressPieceParser::countRegions(QString copy) const
{
    // Works on a copy with the same searches as the parse, so regions already taken never count. A
    // province counts only when no city is found or it starts strictly before the city. A city
    // candidate that starts at the same place, as the text before 市 does in "X省Y市", therefore
    // hides it.
    int n = 0;
    const QString province = findProvinceName(copy);
    if (!province.isEmpty()) {
        const QString city = findCityName(copy);
        if (city.isEmpty() || copy.indexOf(province) < copy.indexOf(city)) {
            n = 1;
            cutAfter(copy, province);
            copy = TrimBlanks(copy);
            removeLeading(copy, kProvinceEnding);
            copy = TrimBlanks(copy);
        }
    }
    const QString city = findCityName(copy);
    if (!city.isEmpty()) {
        ++n;
        cutAfter(copy, city);
        copy = TrimBlanks(copy);
        removeLeading(copy, kCityEnding);
        copy = TrimBlanks(copy);
    }
    const QString district = findDistrictName(copy);
    if (!district.isEmpty())
        ++n;
    return n;
}

// Province, city and district written together: take them in order, the rest is the address.
void AddressPieceParser::parseAddressLine(QString &piece)
{
    // When the city starts before the province, the province stays pending and the city is taken
    // first.
    if (flags_.provincePending) {
        const QString province = findProvinceName(piece);
        const QString city = findCityName(piece);
        const bool cityFirst = !province.isEmpty() && !city.isEmpty() && piece.indexOf(city) < piece.indexOf(province);
        if (!cityFirst) {
            boxes_.province = province;
            if (options_.addressHoldsRegion)
                boxes_.address += province;
            flags_.provincePending = false;
            if (!province.isEmpty())
                cutAfter(piece, province);
            piece = TrimBlanks(piece);
            // 省 is added to the province only with keepRegionEndings, and to the address only with
            // addressHoldsRegion. It is removed from the piece either way.
            if (removeLeading(piece, kProvinceEnding) && !boxes_.province.isEmpty()) {
                if (options_.addressHoldsRegion)
                    boxes_.address += kProvinceEnding;
                if (options_.keepRegionEndings)
                    boxes_.province += kProvinceEnding;
            }
            piece = TrimBlanks(piece);
        }
    }
    if (!piece.isEmpty() && flags_.cityPending) {
        // Taking the city also ends the province search, so a province written after the city is
        // left in the text.
        boxes_.city = findCityName(piece);
        if (options_.addressHoldsRegion)
            boxes_.address += boxes_.city;
        flags_.provincePending = false;
        flags_.cityPending = false;
        if (!boxes_.city.isEmpty())
            cutAfter(piece, boxes_.city);
        piece = TrimBlanks(piece);
        if (removeLeading(piece, kCityEnding) && !boxes_.city.isEmpty()) {
            if (options_.addressHoldsRegion)
                boxes_.address += kCityEnding;
            if (options_.keepRegionEndings)
                boxes_.city += kCityEnding;
        }
        piece = TrimBlanks(piece);
    }
    if (!piece.isEmpty() && flags_.districtPending) {
        boxes_.district = findDistrictName(piece);
        if (options_.addressHoldsRegion)
            boxes_.address += boxes_.district;
        flags_.provincePending = false;
        flags_.cityPending = false;
        flags_.districtPending = false;
        if (!boxes_.district.isEmpty())
            cutAfter(piece, boxes_.district);
        piece = TrimBlanks(piece);
        // One 区, 镇 or 市 left right after the district is removed. It is copied to the address only
        // when a city box is filled.
        if (!piece.isEmpty() && QStringLiteral("区镇市").contains(piece.front())) {
            if (options_.addressHoldsRegion && !boxes_.city.isEmpty())
                boxes_.address += piece.front();
            piece.remove(0, 1);
        }
        piece = TrimBlanks(piece);
    }
    // Whatever no region search took becomes part of the address.
    if (!piece.isEmpty())
        boxes_.address += piece;
}

// Only called with a province that was found, so the cut always lands after it.
void AddressPieceParser::takeProvince(QString &piece, const QString &province)
{
    boxes_.province = province;
    if (options_.addressHoldsRegion)
        boxes_.address += province;
    flags_.provincePending = false;
    cutAfter(piece, province);
    piece = TrimBlanks(piece);
    if (removeLeading(piece, kProvinceEnding)) {
        if (options_.addressHoldsRegion)
            boxes_.address += kProvinceEnding;
        if (options_.keepRegionEndings)
            boxes_.province += kProvinceEnding;
    }
    piece = TrimBlanks(piece);
}

// Taking the city also clears provincePending, so a province that appears later in the text is no
// longer searched.
void AddressPieceParser::takeCity(QString &piece, const QString &city)
{
    boxes_.city = city;
    if (options_.addressHoldsRegion)
        boxes_.address += city;
    flags_.provincePending = false;
    flags_.cityPending = false;
    cutAfter(piece, city);
    piece = TrimBlanks(piece);
    if (removeLeading(piece, kCityEnding)) {
        if (options_.addressHoldsRegion)
            boxes_.address += kCityEnding;
        if (options_.keepRegionEndings)
            boxes_.city += kCityEnding;
    }
    piece = TrimBlanks(piece);
}

// Labelled numbers, a single province, city or district, the contact name, or an address part.
void AddressPieceParser::parseOtherPiece(QString &piece)
{
    // A piece that names no province and is over four characters long is either a labelled number
    // or plain address text.
    if (findProvinceName(piece).isEmpty() && piece.size() > 4) {
        if (holdsNumberWord(piece)) {
            const QString labelled = piece;
            // Drops two characters, the length of each number word, so a label at the front goes.
            // For example, "手机:13912345678" leaves "13912345678" once the colon is removed.
            piece.remove(0, 2);
            piece = TrimBlanks(piece);
            removeLeading(piece, QStringLiteral(":"));
            removeLeading(piece, QStringLiteral("："));
            if (IsAddressNumberPiece(piece)) {
                // A piece holding several number words fills each box it names with the same
                // number.
                if (labelled.contains(kMobileWord))
                    boxes_.mobile = piece;
                if (labelled.contains(kTelephoneWord))
                    boxes_.telephone = piece;
                if (labelled.contains(kPostCodeWord))
                    boxes_.postCode = piece;
            } else {
                // If the text after the cut is not a number, the whole piece, label included, goes
                // to the address.
                boxes_.address += labelled;
            }
        }
        // A piece without number words reaches this point unchanged and goes to the address if it
        // has five characters or more.
        if (holdsNumberWord(piece) || piece.size() < 5)
            return;
        boxes_.address += piece;
        return;
    }

    // Kept for comparison: if no region is cut out, the piece stays equal to it.
    const QString asCut = piece;
    const QString province = findProvinceName(piece);
    if (!province.isEmpty()) {
        const QString city = findCityName(piece);
        if (city.isEmpty() || piece.indexOf(province) < piece.indexOf(city))
            takeProvince(piece, province);
    }
    const QString city = findCityName(piece);
    if (!city.isEmpty())
        takeCity(piece, city);
    const QString district = findDistrictName(piece);
    if (!district.isEmpty()) {
        boxes_.district = district;
        if (options_.addressHoldsRegion)
            boxes_.address += district;
        flags_.provincePending = false;
        flags_.cityPending = false;
        flags_.districtPending = false;
        cutAfter(piece, district);
        piece = TrimBlanks(piece);
        if (!piece.isEmpty() && QStringLiteral("市县区镇").contains(piece.front())) {
            if (options_.addressHoldsRegion && !boxes_.district.isEmpty())
                boxes_.address += piece.front();
            piece.remove(0, 1);
        }
        piece = TrimBlanks(piece);
    }
    // Text over five characters from which no region was cut goes whole to the address and is
    // never taken as a contact.
    if (piece == asCut && piece.size() > 5) {
        boxes_.address += piece;
        return;
    }
    // Leftover text that still names a region, or is empty, is dropped.
    if (!findDistrictName(piece).isEmpty() || !findCityName(piece).isEmpty() || !findProvinceName(piece).isEmpty()
        || piece.isEmpty())
        return;
    // The contact takes a short piece while the contact box holds at most one character and the
    // total stays within four. Reaching three characters closes it, so pieces "张" and "三丰" give
    // "张三丰".
    if (boxes_.contact.size() + piece.size() <= 4 && boxes_.contact.size() <= 1 && flags_.contactPending
        && flags_.pieceShort) {
        boxes_.contact += piece;
        if (boxes_.contact.size() >= 3)
            flags_.contactPending = false;
        return;
    }
    boxes_.address += piece;
}

// The order matches the three headings in AddressPasteHelpText.
QStringList AddressPasteSampleLines()
{
    return {
        QStringLiteral("张三 ，13912345678 ，0571-87654321 ，浙江省 杭州市 西湖区 文一路28号 ，310012"),
        QStringLiteral("浙江省杭州市西湖区文一路28号， 310012 ， 张三， 0571-87654321 13912345678"),
        QStringLiteral("张三 浙江省杭州市西湖区 文一路28号 手机:13912345678"),
    };
}

QString AddressPasteHelpText()
{
    const QStringList headings = {QStringLiteral("淘宝地址格式1："), QStringLiteral("淘宝地址格式2："),
                                  QStringLiteral("拍拍地址格式：")};
    const QStringList samples = AddressPasteSampleLines();
    QString text;
    // Each block is a heading, a blank line, the sample, then two blank lines.
    for (qsizetype i = 0; i < headings.size(); ++i)
        text += headings.at(i) + QStringLiteral("\n\n") + samples.at(i) + QStringLiteral("\n\n\n");
    return text;
}

} // namespace rz
