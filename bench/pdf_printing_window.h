#pragma once
// A benchmark's printing window as the user opens it, printing into a PDF file in place of a
// print queue.
#include "print/printer/printer_seam.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"

#include <QPointer>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace rz::bench {

// Makes `seam` the window's one printer ("PDF"), then opens the printing window on `handOver` and
// waits for its template; a benchmark `bench` whose template does not load ends there.
inline QPointer<PrintingWindow> OpenPrintingWindowOnPdf(PdfPrinterSeam &seam, const PrintingHandOver &handOver,
                                                        const char *bench)
{
    PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("PDF")}; };
    PrintingSystemHooks().currentPrinter = [] { return QStringLiteral("PDF"); };
    SetPrintingWindowPrinters(&seam);
    QPointer<PrintingWindow> window = new PrintingWindow(handOver);
    window->show();
    if (!QTest::qWaitFor([&] { return window->templateReady(); }, 10000)) {
        std::fprintf(stderr, "%s: the template did not load\n", bench);
        std::exit(1);
    }
    return window;
}

} // namespace rz::bench
