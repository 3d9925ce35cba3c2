// Must not build: the embedded engine is reached only through the engines
// registered with the connection factory.
#include "engine/EmbeddedConnection.h"

int layeringProbe()
{
    return 0;
}
