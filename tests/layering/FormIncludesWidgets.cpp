// A Qt form may include its handlers, the platform's Qt part and QtWidgets.
#include "financial_year/FinancialYear.h"
#include "financial_year/ui/FinancialYearForm.h"
#include "platform/qt/HeadedTableView.h"

#include <QTableWidget>
#include <QWidget>

int layeringProbe()
{
    return 0;
}
