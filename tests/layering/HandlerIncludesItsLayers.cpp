// A handler source may include its own library, the environment, the
// platform's interfaces and QtCore, whose item models the listing is one of.
#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/ListingModel.h"
#include "platform/Colour.h"

#include <QAbstractTableModel>
#include <QString>

int layeringProbe()
{
    return fyear::ListingModel::NextYearColour.red() + static_cast<int>(QString().size());
}
