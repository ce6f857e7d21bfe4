#pragma once
// Plugs the print job, the preview, the print options and the print records into the printing
// window's commands: 打印, 打印预览, 选项, 保存至打印记录, 打印记录 and 导入EXCEL数据打印.
namespace rz {

class PrinterSeam;
class PrintJob;

// Sets the window's print commands; `printers` serves every run (CUPS unless a test gives one).
void InstallPrintingWindowPrintCommands(PrinterSeam *printers = nullptr);

// The one print job of the program: a run locks it, and requests wait through whenIdle().
PrintJob &PrintingJob();

} // namespace rz
