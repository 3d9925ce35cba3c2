/*
 * Hands the arguments to fyear::runProgram and exits with its status.
 */
#include "app/Launcher.h"

int main(int argc, char** argv)
{
    return fyear::runProgram(argc, argv);
}
