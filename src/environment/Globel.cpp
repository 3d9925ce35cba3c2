/*
 * Keeps the services, run state and reporter handed over at construction, and builds installation
 * paths by appending literals to the program folder.
 */
#include "environment/Globel.h"

#include "platform/Program.h"

namespace fyear {

Globel::Globel(Services services, RunState& state, Reporter& reporter)
    : services_(services), state_(state), reporter_(reporter)
{
}

QString Globel::programPath(const QString& literal) const
{
    // No separator is inserted, so the literal must start with one, as "\Layouts\DBType.dll" does.
    return services_.program.programFolder() + literal;
}

} // namespace fyear
