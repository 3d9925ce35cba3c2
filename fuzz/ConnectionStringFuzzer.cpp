// The connection-string reader and its ODBC form. Any text is either refused
// (without repeating it: it may hold a password) or read into pairs; written
// back with every value in braces, the pairs read the same; the ODBC form of
// a SQL Server text names the same server, database, login and password.

#include "platform/RunTimeError.h"
#include "platform/database/ConnectionString.h"
#include "platform/odbc/OdbcConnectionString.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"

#include <QStringList>

using namespace fyear;
using namespace fyear::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = utf8(data, size);
    ConnectionString parsed;
    try {
        parsed = ConnectionString::parse(text);
    } catch (const RunTimeError& e) {
        FUZZ_CHECK(e.number() == ErrorNumber::DatabaseError, e.description());
        FUZZ_CHECK(text.size() < 8 || !e.description().contains(text), e.description());
        return 0;
    }

    QStringList items;
    for (const auto& [key, value] : parsed.pairs()) {
        FUZZ_CHECK(!key.isEmpty() && !key.contains(u'=') && !key.contains(u';'), text + u'\n' + key);
        items.append(key + u'=' + OdbcConnectionString::braced(value));
    }
    const QString printed = items.join(u';');
    ConnectionString again;
    try {
        again = ConnectionString::parse(printed);
    } catch (const RunTimeError&) {
        fail("the pairs written back parse", text + u'\n' + printed);
    }
    FUZZ_CHECK(again.pairs() == parsed.pairs(), text + u'\n' + printed);

    checkOdbcForms(parsed);
    return 0;
}
