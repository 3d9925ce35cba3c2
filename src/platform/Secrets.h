#pragma once

#include <QString>
#include <QStringList>

namespace fyear {

// text with every secret replaced by "****", so that a description shown to an
// operator never carries a credential. Each secret is also found in the forms
// an echoed connection string writes it in: "}" doubled inside ODBC braces
// and "'" doubled inside apostrophes. A secret of fewer than four characters
// is masked only where it stands alone, so that the rest of the text stays
// readable. Empty secrets are ignored.
QString maskSecrets(QString text, const QStringList& secrets);

} // namespace fyear
