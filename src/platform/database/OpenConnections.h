#pragma once

#include "platform/Connection.h"

#include <memory>
#include <set>

namespace fyear {

// The connections a factory has made and that still exist, so that the end
// of the program can close them even though it unwinds nothing: closing rolls
// back an open transaction, and the embedded engine checkpoints a WAL
// database and removes its -wal and -shm files.
class OpenConnections {
public:
    // A connection's place in the list, held by the connection: it is listed
    // while the membership lives. May outlive the list.
    class Membership {
    public:
        Membership() = default;
        ~Membership();
        Membership(const Membership&) = delete;
        Membership& operator=(const Membership&) = delete;

    private:
        friend class OpenConnections;
        std::shared_ptr<std::set<Connection*>> live_;
        Connection* connection_ = nullptr;
    };

    OpenConnections();

    // Lists connection until membership is destroyed or joined again.
    void join(Connection& connection, Membership& membership);

    // Closes every listed connection that is open. Failures are swallowed:
    // the program is ending and has already said why. Window thread only.
    void closeAll() noexcept;

    // How many connections are listed (open or not).
    std::size_t size() const { return live_->size(); }

private:
    std::shared_ptr<std::set<Connection*>> live_;
};

} // namespace fyear
