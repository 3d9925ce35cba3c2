#pragma once

namespace fyear {

// Keeps a window's commands from running inside one another. A handler that
// yields to the event loop (to repaint during a long step) would otherwise let
// a second click start another command in the middle of the first: a second
// rollover, a reload of the grid the rollover reads, an end of the program
// between two statements. Every command of a window enters the window's one
// guard; while one runs, the others are turned away. Window thread only.
class CommandGuard {
public:
    // Holds the guard for the life of the scope that entered it.
    class Scope {
    public:
        explicit Scope(CommandGuard& guard) : guard_(guard) { guard_.running_ = true; }
        ~Scope() { guard_.running_ = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CommandGuard& guard_;
    };

    // True while a command of the window runs.
    bool running() const { return running_; }

private:
    bool running_ = false;
};

} // namespace fyear
