// A handler source may include its own library, the environment, the
// platform's interfaces and QtCore.
#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "platform/Grid.h"

#include <QString>

int layeringProbe()
{
    return fyear::GridScrollBars::Both + static_cast<int>(QString().size());
}
