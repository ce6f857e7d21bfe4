/*
 * Sets up the allocator and Chinese locale before building the application, then returns
 * RunProgram's result.
 */
#include "platform/allocator.h"
#include "platform/ui/application.h"
#include "platform/ui/chinese_translations.h"
#include "startup/ui/program_start.h"

int main(int argc, char *argv[])
{
    rz::SettleAllocator();
    rz::PrepareChineseSystemLocale();
    rz::Application app(argc, argv);
    return rz::RunProgram(app);
}
