#include "platform/allocator.h"
#include "platform/ui/application.h"
#include "startup/ui/program_start.h"

int main(int argc, char *argv[])
{
    rz::SettleAllocator();
    rz::Application app(argc, argv);
    return rz::RunProgram(app);
}
