#pragma once
// Reading a shop buyer's delivery text (copied from an online shop) into the unit editor's
// contact, telephone, mobile, post code, province, city, district and address boxes.
//
// The text is cut into pieces at line breaks, full-width commas, blanks and semicolons, and each
// piece is placed by fixed rules: label words at its start, digits by their count, province and
// city names (resources/address/), district endings, a short leftover as the contact name, and
// the rest to the address. What one piece leaves for the next is in the boxes and five flags.
#include <QString>
#include <QStringList>

namespace rz {

// The editor's two options, read at the start of a paste.
struct AddressPasteOptions {
    bool addressHoldsRegion = false; // 地址含省市区 (Check3): province, city, district also go to the address
    bool keepRegionEndings = false;  // 包含"省、市" (Check4): the province and city boxes keep 省 and 市
};

// The boxes a paste writes; the editor starts a new unit first, so all start empty.
struct AddressBoxes {
    QString contact;   // txtLXR
    QString mobile;    // txtYHSJ
    QString telephone; // txtYHDH
    QString postCode;  // txtYZBM
    QString province;  // TxtSF
    QString city;      // TxtDS
    QString district;  // TxtQZ
    QString address;   // txtLXDZ
    bool operator==(const AddressBoxes &) const = default;
};

// State carried from piece to piece.
struct AddressPasteFlags {
    bool provincePending = true; // the province box may still be filled
    bool cityPending = true;
    bool districtPending = true;
    bool contactPending = true; // the contact box may still take a name
    bool pieceShort = false;    // the piece being parsed had at most 4 characters as cut
    bool operator==(const AddressPasteFlags &) const = default;
};

struct AddressPasteResult {
    AddressBoxes boxes;
    AddressPasteFlags flags;
};

// The whole paste: the clipboard text (not empty) and the options give the eight boxes and the
// five flags. Pure; the editor only applies the result.
AddressPasteResult ParsePastedAddress(const QString &text, const AddressPasteOptions &options);

// The pieces of a pasted text in text order. Line breaks cut as CR LF, a lone LF or a lone CR;
// then "，" (U+FF0C), the blank U+0020 and ";" cut. Each part is trimmed of U+0020 before it is
// cut further, so blanks never give empty pieces; two separators of another kind in a row do.
QStringList SplitPastedAddress(const QString &text);

// One piece at a time, for the steps above and for tests.
class AddressPieceParser {
public:
    explicit AddressPieceParser(const AddressPasteOptions &options, const AddressBoxes &boxes = {},
                                const AddressPasteFlags &flags = {});

    // Sets pieceShort from the piece as cut, then parses it.
    void submitPiece(const QString &piece);
    // Parses one piece; pieceShort as it stands.
    void parsePiece(QString piece);

    // The province the text names earliest, "" for none or once the province is taken.
    QString findProvinceName(const QString &text) const;
    // The text before the first 市 (at most 6 characters), or a special city named before it.
    QString findCityName(const QString &text) const;
    // The district or town, up to its ending 区, 镇, 县 or 市. Also trims the text and removes the
    // city box's name with its 市 from the front, whatever the result.
    QString findDistrictName(QString &text) const;

    const AddressBoxes &boxes() const { return boxes_; }
    const AddressPasteFlags &flags() const { return flags_; }
    AddressPasteFlags &flags() { return flags_; }

private:
    bool parseNumberPiece(const QString &piece);
    int countRegions(QString copy) const;
    void parseAddressLine(QString &piece);
    void parseOtherPiece(QString &piece);
    void takeProvince(QString &piece, const QString &province);
    void takeCity(QString &piece, const QString &city);

    AddressPasteOptions options_;
    AddressBoxes boxes_;
    AddressPasteFlags flags_;
};

// ASCII digits, "-" and the blank only (an empty text counts too).
bool IsAddressNumberPiece(const QString &text);

// The sample lines the editor's 地址示例 shows, one per accepted format, each filling the boxes
// when pasted as it stands.
QStringList AddressPasteSampleLines();
// The whole 地址示例 message.
QString AddressPasteHelpText();

} // namespace rz
