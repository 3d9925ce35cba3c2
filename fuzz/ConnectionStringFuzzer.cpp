// The connection-string reader and its ODBC form. Any text is either refused
// (without repeating it: it may hold a password) or read into pairs; written
// back with every value in braces, the pairs read the same; the ODBC form of
// a SQL Server text names the same server, database, login and password.
// One key's value replaced where it stands reads back as that value, every
// other pair as it was.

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

    if (!parsed.pairs().isEmpty()) {
        const QString key = parsed.pairs().first().first;
        const QString values[] = {QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)"), QString(),
                                  QStringLiteral(" a;b=c }{'\" "), text.left(40)};
        for (const QString& value : values) {
            const QString replaced = parsed.withValue(key, value);
            ConnectionString read;
            try {
                read = ConnectionString::parse(replaced);
            } catch (const RunTimeError&) {
                fail("a value replaced parses", text + u'\n' + replaced);
            }
            auto expected = parsed.pairs();
            for (auto& [k, v] : expected)
                if (k.compare(key, Qt::CaseInsensitive) == 0)
                    v = value;
            FUZZ_CHECK(read.pairs() == expected, text + u'\n' + replaced);
        }
    }

    checkOdbcForms(parsed);
    return 0;
}
