#pragma once

#include <QString>

#include <optional>

namespace fyear {

// The SQL Server login that an installation's login file gives: the whole
// content split at every ":", nothing trimmed but the line ends at the very
// end of the file, which an editor adds and which no login or name holds.
struct LoginFile {
    QString userId;                      // field 0, unchanged
    QString password;                    // field 1, unchanged
    std::optional<QString> serverName;   // field 2 when there is one, even empty
    std::optional<QString> databaseName; // field 3 trimmed, only when not empty

    // Throws RunTimeError 9 (subscript out of range) when the content has no
    // ":" and so no password field. Fields after the fourth are ignored.
    static LoginFile parse(const QString& content);
};

} // namespace fyear
