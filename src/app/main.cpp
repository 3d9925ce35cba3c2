#include "app/Application.h"

int main(int argc, char** argv)
{
    return fyear::runApplication(argc, argv);
}
