#include "platform/ui/application.h"
#include "startup/ui/program_start.h"

int main(int argc, char *argv[])
{
    rz::Application app(argc, argv);
    return rz::RunProgram(app);
}
