#pragma once

#include <QString>

#include <exception>
#include <string>

namespace fyear {

// Well-known run-time error numbers. Handlers show only the description; the
// number matters where a handler tells errors apart (53 in the connection
// handler) and to keep the numbers an operator may already know.
namespace ErrorNumber {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int ObjectNotSet = 91;      // no connection where one is needed
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int FileAlreadyExists = 58;  // a new file's name is taken: nothing was written
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ItemNotFound = 3265;        // field name not in a record set
inline constexpr int OperationNotAllowed = 3704; // record set or connection closed
inline constexpr int ObjectIsOpen = 3705;        // opening what is already open
inline constexpr int EngineNotRegistered = 3706; // no registered engine serves the connection string
inline constexpr int DatabaseInUse = 3101;       // a server refused a restore: the database is in use
inline constexpr int DatabaseLocked = 3045;      // another program held the database locked past the wait
inline constexpr int DatabaseError = -2147467259; // any failure reported by a database
inline constexpr int ChangedSinceListed = 3197;   // the rollover refused: the table changed since it was listed
}

// What kind of failure an error is: what the program decides on. The number
// beside it is only what an operator may be shown.
enum class ErrorKind {
    NotFound,           // a file or database that is not there
    FolderNotFound,     // a folder on the way to a file is not there
    AlreadyExists,      // a new file's name is taken: nothing was written
    InUse,              // a server refused: the database is in use
    Locked,             // another program held the database locked past the wait
    AccessDenied,       // the system refused access to a file or folder
    Io,                 // reading or writing a file failed
    RefusedByDatabase,  // the database refused a statement, or the connection
    EngineNotRegistered, // no registered engine serves the connection string
    NoConnection,       // no connection where one is needed
    BadValue,           // a value that cannot serve: a bad setting, a date, a number
    NotInRecordSet,     // a field name that a record set does not have
    ChangedSinceListed, // the table is no longer as it was listed: nothing is written
    Other,
};

// The kind of the error numbered number: the one place that knows which
// number is which kind.
ErrorKind errorKindOf(int number);

// A run-time error: what every failing operation of the system raises. A
// handler that traps one shows description() and carries on; one that nobody
// traps reaches the entry point, which shows it and ends the program.
class RunTimeError : public std::exception {
public:
    RunTimeError(int number, QString description);
    // An error of kind, shown with the number an operator knows it by.
    RunTimeError(ErrorKind kind, QString description);

    // What the program decides on; number() is only for showing.
    ErrorKind kind() const noexcept { return kind_; }
    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

    static RunTimeError fileNotFound(const QString& path);

private:
    ErrorKind kind_;
    int number_;
    QString description_;
    std::string utf8_;
};

} // namespace fyear
