#include "platform/RunTimeError.h"

#include <utility>

namespace fyear {

RunTimeError::RunTimeError(int number, QString description)
    : number_(number), description_(std::move(description)), utf8_(description_.toStdString())
{
}

RunTimeError RunTimeError::fileNotFound(const QString& path)
{
    return RunTimeError(ErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(path));
}

} // namespace fyear
