#pragma once

#include <QString>

namespace fyear {

// A folder that plays a SQL Server for the embedded engine. Database D is the
// file "<folder>/D.sqlite", its name matched without regard to case as SQL
// Server matches database names; the logins are the lines "name:password" of
// "<folder>/logins", the name matched without regard to case and the password
// exactly. The engine reads it and the database maker writes it, both through
// this class, so that they agree on both files.
class EmbeddedServerFolder {
public:
    explicit EmbeddedServerFolder(const QString& folder);

    const QString& path() const { return path_; }
    bool exists() const;

    // A name that can only stand for a file directly in the folder: not
    // empty, and without "/", "\", ":" or "..".
    static bool isValidDatabaseName(const QString& name);
    // The file of an existing database; empty when there is none, or when the
    // name is not valid.
    QString databaseFile(const QString& name) const;
    // Where the database of that name is kept: its existing file, or the file
    // a new one goes to. Empty when the name is not valid.
    QString databasePath(const QString& name) const;

    // A login name is not empty and holds no ":"; neither part holds a line
    // break.
    static bool isValidLogin(const QString& userId, const QString& password);
    bool acceptsLogin(const QString& userId, const QString& password) const;
    // Adds the login, or gives a login of the same name this password.
    // Throws RunTimeError when the login is not valid or the file cannot be
    // written; the file is replaced whole or not at all.
    void setLogin(const QString& userId, const QString& password) const;

private:
    QString loginsFile() const;

    QString path_;
};

} // namespace fyear
