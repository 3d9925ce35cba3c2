#pragma once

#include "app/CommandLine.h"
#include "financial_year/CommandOutcome.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "platform/EventLog.h"
#include "platform/Services.h"

#include <string>

class QIODevice;
class QTextStream;

namespace fyear {

struct RolloverPlan;
struct RolloverVerdict;

// The main window's controls in memory, showing the listing by writing it
// out as it is loaded, so that no table is held: Location, FileName, then the
// headings and every row, and the next year, one line each, cells joined by
// TAB; the next year ends with one more field, "next". Nothing is written
// until the first rows arrive (a table that cannot be read writes nothing),
// and nothing at all when quiet. In each field a TAB is written \t, a CR \r
// and a LF \n, so that a value can neither shift the fields nor split the
// line. Backslashes stay as they are: the values are mostly Windows paths,
// which scripts compare as they stand.
class ListingOutput : public MemoryFinancialYearView {
public:
    ListingOutput(QTextStream& out, bool quiet = false);
    ~ListingOutput() override;
    ListingOutput(const ListingOutput&) = delete;
    ListingOutput& operator=(const ListingOutput&) = delete;

    void showHeadings() override;
    void showRows(YearRows rows) override;
    void showColumns() override;
    void showNextYear(const YearRow& next) override;
    // Writes out what is still held; before anything else writes to out.
    void finish();

private:
    static constexpr std::size_t FlushAt = 64 * 1024;
    void begin();
    void addCells(const QStringList& cells);
    // A row's nine cells (cellOf(column) gives each as a StoredText),
    // escaped, a slice at a time.
    template <typename CellOf>
    void addRow(CellOf cellOf);
    void addSlice(QStringView slice);
    void endLine();
    void write();

    QTextStream& out_;
    bool quiet_;
    bool headingsDue_ = false;
    QIODevice* device_ = nullptr;
    std::string buffer_;
};

// The main window's commands without a window: the same handlers on a view
// held in memory, with the console dialogs of services.
class Windowless {
public:
    // Starts up like the window (the automatic choice of version, or the one
    // given), prints what the window would show, then presses "Update
    // Financial Year" when asked. Returns the exit status of what the last
    // command reported, the end of the program included (a fatal stop, a
    // completed rollover, an untrapped error). With ifDue the scheduled
    // run (no listing; the rollover on its day only, one line on out on any
    // other day, status 0), with catchUp the rollover of a year whose first
    // day was missed, on a later day of it only, with dryRun the listing and
    // the rollover's plan, nothing written (0 it would go ahead today, 1 the
    // date guard would refuse, 2 it would fail). A rollover ends out with
    // the record of what it did (rolledOverLine); a refusal by the date
    // guard adds when the rollover is due, after its message. Output that
    // could not be written (a full disk, a closed pipe) is said in one
    // message and ends the run with ExitStatus::Failed, a rollover that went
    // through included: the message then says that it did. A scheduled run
    // (ifDue, update, not dryRun) given scheduledRuns records there, once it
    // ends, its outcome: what it said on out and in its messages, under the
    // program folder, at the level of its status (nothing due or rolled over:
    // information; refused, as a missed day is: warning; failed: error).
    static int run(Services services, const CommandLine& line, QTextStream& out,
                   EventLog* scheduledRuns = nullptr);

    // The plan's lines: Backup, Connection and BackupStatement (SQL Server),
    // Statement in the order of sending, Note when the server numbers the
    // new row, and After for every row as it would stand; fields escaped as
    // in the listing.
    static void printPlan(const RolloverPlan& plan, QTextStream& out, const RegionalSettings& regional);

    // ExitStatus::Ok for a listing with its next year or nothing done,
    // Refused for the date guard's refusal, Failed for everything that went
    // wrong (no next year included).
    static int exitStatusOf(CommandOutcome outcome);
    // The status of a rollover, or of a dry run, given verdict: Ok when it
    // goes ahead, Refused when the day is not the one due, Failed when no day
    // would do (no next year, a refusal of the plan, today's rollover done).
    static int exitStatusOf(const RolloverVerdict& verdict);

    // The last line after a rollover: the new year's tag, first and last
    // day, and the backup's full name.
    static QString rolledOverLine(const NextYear& next, const QString& backup);
    // When the listed next year is due to be rolled over, as verdict says,
    // and the command that does it, or what to do when no command can; ""
    // when verdict names no day. command: the start of every command named
    // (CommandLine::windowlessCommand).
    static QString dueText(const RolloverVerdict& verdict, const QString& command);

private:
    // How a run without a window went, before its output is checked.
    struct Ran {
        int status;
        bool rolledOver;
    };
    static Ran runWithout(Services services, const CommandLine& line, QTextStream& out);
    // The status of a run whose output may have been lost (said in a message).
    static int endOfOutput(Services services, QTextStream& out, const Ran& ran);
    // The run's commands, on the window and view run made.
    static int runCommands(Services& services, const CommandLine& line, QTextStream& out, FinancialYear& window,
                           ListingOutput& view);
    // Presses "Update Financial Year" under guard, then writes what the
    // rollover did, or when it is due.
    // command: the start of every command the operator is told to run.
    static int update(Services& services, FinancialYear& window, FinancialYear::DateGuard guard,
                      const QString& command, QTextStream& out);
    static int scheduled(Services& services, FinancialYear& window, CommandOutcome loaded, const QString& command,
                         QTextStream& out);
    static int dryRun(Services& services, FinancialYear& window, CommandOutcome loaded, FinancialYear::DateGuard guard,
                      const QString& command, QTextStream& out);
};

} // namespace fyear
