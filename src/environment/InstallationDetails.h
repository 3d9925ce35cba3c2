#pragma once

#include <QString>

#include <cstdint>

namespace fyear {

// The database kinds the type file names (Layouts\DBType.dll). Compared
// exactly: any other text, " ACC" or "acc" included, is neither.
namespace DBTypes {
inline const QString Access = QStringLiteral("ACC");
inline const QString SqlServer = QStringLiteral("SQL");
} // namespace DBTypes

// What kind of database an installation keeps its years in.
enum class DatabaseKind {
    AccessFile, // an Access-style data file (Data.mdb)
    SqlServer,  // a database on a server, named by the settings set
    Unknown,    // the type file named neither; its words are kept for the messages
};

// The kind a type file's text names: the one place its words are compared.
DatabaseKind databaseKindOf(const QString& typeText);

// The login the server connections use.
struct Login {
    QString userId;
    QString password;
};

// One installation as the connection routines find it. Starts empty; what
// choosing the version and connecting learns is kept here for the later
// commands (the listing, the rollover's backup, the restore).
struct InstallationDetails {
    DatabaseKind kind = DatabaseKind::Unknown;
    // The type as read (DBTypes::Access, DBTypes::SqlServer, or whatever the
    // type file said): the dialect of the statements and date literals.
    QString type;
    // Access-style: the database file; SQL Server: the program folder, where
    // the server writes its backups.
    QString dataPath;
    // The SQL Server settings set, normally 1 or 2; 0 before it is known.
    std::int32_t settingsNumber = 0;
    QString serverName;
    QString databaseName;
    Login login;

    // Sets the type and the kind it names.
    void setType(const QString& typeText)
    {
        type = typeText;
        kind = databaseKindOf(typeText);
    }
};

} // namespace fyear
