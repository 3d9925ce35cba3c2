#include "platform/database/OpenConnections.h"

#include <vector>

namespace fyear {

OpenConnections::Membership::~Membership()
{
    if (live_)
        live_->erase(connection_);
}

OpenConnections::OpenConnections() : live_(std::make_shared<std::set<Connection*>>()) {}

void OpenConnections::join(Connection& connection, Membership& membership)
{
    if (membership.live_)
        membership.live_->erase(membership.connection_);
    membership.live_ = live_;
    membership.connection_ = &connection;
    live_->insert(&connection);
}

void OpenConnections::closeAll() noexcept
{
    // A copy: closing must not depend on the list staying as it is.
    const std::vector<Connection*> connections(live_->begin(), live_->end());
    for (Connection* connection : connections) {
        try {
            if (connection->state() == StateOpen)
                connection->close();
        } catch (...) {
            // Ending anyway; the process takes what could not be closed.
        }
    }
}

} // namespace fyear
