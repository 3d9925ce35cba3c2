/*
 * Converts between the error kinds the program decides on and the numbers an operator is shown,
 * and builds RunTimeError from either one. Each constructor derives the other field: a number
 * gives its kind through errorKindOf, and a kind gives one representative number through numberOf.
 * The description is also kept as a std::string so that what() can return it without converting on
 * each call.
 */
#include "platform/RunTimeError.h"

#include <utility>

namespace fyear {

namespace {

// The number an error of kind is shown with, when it is made by its kind.
int numberOf(ErrorKind kind)
{
    // Gives exactly one number for each kind, so any kind named in errorKindOf as having several
    // numbers gets just one of them here.
    switch (kind) {
    case ErrorKind::NotFound:
        return ErrorNumber::FileNotFound;
    case ErrorKind::FolderNotFound:
        return ErrorNumber::PathNotFound;
    case ErrorKind::AlreadyExists:
        return ErrorNumber::FileAlreadyExists;
    case ErrorKind::InUse:
        return ErrorNumber::DatabaseInUse;
    case ErrorKind::Locked:
        return ErrorNumber::DatabaseLocked;
    case ErrorKind::AccessDenied:
        return ErrorNumber::PermissionDenied;
    case ErrorKind::Io:
        return ErrorNumber::PathFileAccessError;
    case ErrorKind::RefusedByDatabase:
        return ErrorNumber::DatabaseError;
    case ErrorKind::EngineNotRegistered:
        return ErrorNumber::EngineNotRegistered;
    case ErrorKind::NoConnection:
        return ErrorNumber::ObjectNotSet;
    case ErrorKind::BadValue:
        return ErrorNumber::InvalidProcedureCall;
    case ErrorKind::NotInRecordSet:
        return ErrorNumber::ItemNotFound;
    case ErrorKind::ChangedSinceListed:
        return ErrorNumber::ChangedSinceListed;
    case ErrorKind::Other:
        break;
    }
    // Reached for Other and for any value outside the enumerators, which are shown with the
    // general database number.
    return ErrorNumber::DatabaseError;
}

} // namespace

// Several numbers share a kind, so the round trip is not exact: 55 gives Io, and numberOf(Io)
// gives 75.
ErrorKind errorKindOf(int number)
{
    switch (number) {
    case ErrorNumber::FileNotFound:
        return ErrorKind::NotFound;
    case ErrorNumber::PathNotFound:
        return ErrorKind::FolderNotFound;
    case ErrorNumber::FileAlreadyExists:
        return ErrorKind::AlreadyExists;
    case ErrorNumber::DatabaseInUse:
        return ErrorKind::InUse;
    case ErrorNumber::DatabaseLocked:
        return ErrorKind::Locked;
    case ErrorNumber::PermissionDenied:
        return ErrorKind::AccessDenied;
    case ErrorNumber::PathFileAccessError:
    case ErrorNumber::FileAlreadyOpen:
        return ErrorKind::Io;
    case ErrorNumber::DatabaseError:
    case ErrorNumber::OperationNotAllowed:
    case ErrorNumber::ObjectIsOpen:
        return ErrorKind::RefusedByDatabase;
    case ErrorNumber::EngineNotRegistered:
        return ErrorKind::EngineNotRegistered;
    case ErrorNumber::ObjectNotSet:
        return ErrorKind::NoConnection;
    case ErrorNumber::InvalidProcedureCall:
    case ErrorNumber::Overflow:
    case ErrorNumber::SubscriptOutOfRange:
    case ErrorNumber::TypeMismatch:
        return ErrorKind::BadValue;
    case ErrorNumber::ItemNotFound:
        return ErrorKind::NotInRecordSet;
    case ErrorNumber::ChangedSinceListed:
        return ErrorKind::ChangedSinceListed;
    // Any number not listed, including ones the program never raises, counts as Other.
    default:
        break;
    }
    return ErrorKind::Other;
}

// utf8_ is built from description_ after the move, which only works because description_ is
// declared before utf8_ and members are initialized in declaration order.
RunTimeError::RunTimeError(int number, QString description)
    : kind_(errorKindOf(number)), number_(number), description_(std::move(description)),
      utf8_(description_.toStdString())
{
}

// An Other error gets the DatabaseError number here, and that number maps back to
// RefusedByDatabase rather than Other.
RunTimeError::RunTimeError(ErrorKind kind, QString description)
    : kind_(kind), number_(numberOf(kind)), description_(std::move(description)), utf8_(description_.toStdString())
{
}

RunTimeError RunTimeError::fileNotFound(const QString& path)
{
    // Through the number constructor, 53 gives the kind NotFound.
    return RunTimeError(ErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(path));
}

} // namespace fyear
