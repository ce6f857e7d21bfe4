// .xlsx workbooks through the workbook reader. An input that is a zip package is read as the
// file; any other input is taken as the worksheet part of a workbook made around it (stored, not
// packed), so the XML reader is reached without the fuzzer having to forge zip checksums.
#include "fuzz_input_file.h"
#include "platform/sheet_reader.h"

#include <zip.h>

namespace {

// Builds a five-part package around the input: the input bytes are stored as the one worksheet,
// and the fixed parts link to it. It returns empty bytes when the finished archive cannot be
// stated or opened.
QByteArray storedWorkbook(const uint8_t *data, size_t size)
{
    const QByteArray rels = "<Relationships><Relationship Id=\"r1\" Type=\"x/officeDocument\" "
                            "Target=\"xl/workbook.xml\"/></Relationships>";
    // The sheet's r:id "r2" is resolved through workbookRels to xl/s.xml, the part that holds the
    // fuzzer's bytes.
    const QByteArray workbook = "<workbook><sheets><sheet r:id=\"r2\" xmlns:r=\"r\"/></sheets></workbook>";
    const QByteArray workbookRels = "<Relationships><Relationship Id=\"r2\" Type=\"x/worksheet\" Target=\"s.xml\"/>"
                                    "<Relationship Id=\"r3\" Type=\"x/sharedStrings\" Target=\"t.xml\"/>"
                                    "</Relationships>";
    // Two shared strings: index 0 is plain text, and index 1 has a rich run plus a phonetic rPh
    // part. Cell references in the fuzzed sheet thus reach both forms.
    const QByteArray shared = "<sst><si><t>a</t></si><si><r><t>b</t></r><rPh><t>c</t></rPh></si></sst>";
    const QByteArray sheet(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Takes an extra reference so that zip_close does not free the memory source. The finished
    // archive is then read back from it and released at the end with zip_source_free.
    zip_source_keep(out);
    zip_t *zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    const std::pair<const char *, const QByteArray *> parts[] = {{"_rels/.rels", &rels},
                                                                 {"xl/workbook.xml", &workbook},
                                                                 {"xl/_rels/workbook.xml.rels", &workbookRels},
                                                                 {"xl/t.xml", &shared},
                                                                 {"xl/s.xml", &sheet}};
    for (const auto &[name, content] : parts) {
        zip_source_t *src = zip_source_buffer(zip, content->constData(), zip_uint64_t(content->size()), 0);
        const zip_int64_t index = zip_file_add(zip, name, src, 0);
        // Stored without compression, so the worksheet bytes appear unchanged in the package.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // zip_close writes the whole archive into the out buffer.
    zip_close(zip);
    QByteArray bytes;
    zip_stat_t st;
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(qsizetype(st.size));
        // A failed read returns -1, which is clamped to 0 and yields an empty result instead of a
        // negative size.
        bytes.resize(qsizetype(std::max<zip_int64_t>(zip_source_read(out, bytes.data(), st.size), 0)));
        zip_source_close(out);
    }
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString path;
    // Only inputs of at least four bytes that begin "PK" are taken as a zip package. Shorter "PK"
    // inputs are wrapped like any other input.
    if (size >= 4 && data[0] == 'P' && data[1] == 'K') {
        path = rz::fuzz::InputFile("input.xlsx", data, size);
    } else {
        const QByteArray book = storedWorkbook(data, size);
        path =
            rz::fuzz::InputFile("input.xlsx", reinterpret_cast<const uint8_t *>(book.constData()), size_t(book.size()));
    }
    // Only SheetError is caught, as the expected refusal of bad input.
    try {
        auto reader = rz::OpenXlsxSheet(path);
        rz::SheetRow row;
        while (reader->next(row))
            for (int c = 1; c <= row.lastColumn(); ++c)
                (void)row.text(c);
    } catch (const rz::SheetError &) {
    }
    return 0;
}
