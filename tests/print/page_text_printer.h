#pragma once
// A printer seam that writes nothing: each page the job sends is kept as the texts drawn on it.
// For runs whose page count is the point (999 copies): the PDF writer's page buffers made such a
// run cost minutes under the sanitizers on a busy machine, while a few pages through the real PDF
// seam check what a page holds on paper.
#include "print/printer/printer_seam.h"

#include <QList>
#include <QPaintEngine>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <QTextItem>

#include <memory>

namespace rz::test {

// Paint and print engine in one, as Qt's own PDF engine is: a page layout and a resolution to
// measure by, and the texts of every page.
class PageTextEngine final : public QPaintEngine, public QPrintEngine {
public:
    PageTextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<QStringList> pages; // texts drawn, per page sent

    // QPaintEngine
    bool begin(QPaintDevice *) override
    {
        pages.append(QStringList());
        state_ = QPrinter::Active;
        return true;
    }
    bool end() override
    {
        state_ = QPrinter::Idle;
        return true;
    }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &textItem) override { pages.last() << textItem.text(); }
    Type type() const override { return QPaintEngine::User; }

    // QPrintEngine
    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
    {
        switch (key) {
        case PPK_QPageLayout: layout_ = value.value<QPageLayout>(); break;
        case PPK_FullPage:
            layout_.setMode(value.toBool() ? QPageLayout::FullPageMode : QPageLayout::StandardMode);
            break;
        case PPK_Resolution: resolution_ = value.toInt(); break;
        default: other_.insert(key, value); break;
        }
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_QPageLayout: return QVariant::fromValue(layout_);
        case PPK_FullPage: return layout_.mode() == QPageLayout::FullPageMode;
        case PPK_Resolution: return resolution_;
        case PPK_PageSize: return int(layout_.pageSize().id());
        case PPK_Orientation: return int(layout_.orientation());
        default: return other_.value(key);
        }
    }
    bool newPage() override
    {
        pages.append(QStringList());
        return true;
    }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric id) const override
    {
        const QRect pixels = layout_.paintRectPixels(resolution_);
        const QRectF mm = layout_.paintRect(QPageLayout::Millimeter);
        switch (id) {
        case QPaintDevice::PdmWidth: return pixels.width();
        case QPaintDevice::PdmHeight: return pixels.height();
        case QPaintDevice::PdmWidthMM: return qRound(mm.width());
        case QPaintDevice::PdmHeightMM: return qRound(mm.height());
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return resolution_;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return state_; }

private:
    QPageLayout layout_{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    int resolution_ = 1200;
    QHash<int, QVariant> other_;
    QPrinter::PrinterState state_ = QPrinter::Idle;
};

// A PDF printer by its output format (so no paper form is added to a print system), drawing with
// the engine above.
class PageTextPrinter final : public QPrinter {
public:
    explicit PageTextPrinter(std::shared_ptr<PageTextEngine> engine)
        : QPrinter(QPrinter::HighResolution), engine_(std::move(engine))
    {
        setOutputFormat(QPrinter::PdfFormat);
        setEngines(engine_.get(), engine_.get());
    }

private:
    std::shared_ptr<PageTextEngine> engine_;
};

class PageTextPrinterSeam final : public PrinterSeam {
public:
    QStringList installedPrinters() const override { return {QStringLiteral("PDF")}; }
    QString defaultPrinter() const override { return QStringLiteral("PDF"); }
    std::unique_ptr<QPrinter> open(const QString &) override
    {
        engine_ = std::make_shared<PageTextEngine>();
        return std::make_unique<PageTextPrinter>(engine_);
    }
    QStringList applyQuality(QPrinter &, const QString &, int) override { return {}; }

    // The pages of the last run; empty before one.
    QList<QStringList> pages() const { return engine_ ? engine_->pages : QList<QStringList>(); }

private:
    std::shared_ptr<PageTextEngine> engine_;
};

} // namespace rz::test
