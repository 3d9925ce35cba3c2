#include "platform/local/FileSizeLimit.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace fyear {

void failWritesPastTheFileSizeLimit()
{
#ifdef Q_OS_UNIX
    // By default SIGXFSZ ends the process; ignored, the write returns EFBIG
    // (or writes what fits), which every write of the program checks.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace fyear
