#pragma once
// The printing window's commands that reach the print job, the preview, the print options and
// the print records: 打印, 打印预览, 选项, 保存至打印记录 and 导入EXCEL数据打印 (PrintingWindow's
// members in printing_window_print.cpp), and the one print job they share.
namespace rz {

class PrinterSeam;
class PrintJob;

// The printers every run goes to: CUPS, or `printers` while a test gives one (nullptr: CUPS again).
void SetPrintingWindowPrinters(PrinterSeam *printers);

// The one print job of the program: a run locks it, and hand-overs wait through whenIdle().
PrintJob &PrintingJob();

} // namespace rz
