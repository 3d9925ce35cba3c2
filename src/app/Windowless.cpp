#include "app/Windowless.h"

#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverVerdict.h"
#include "financial_year/YearText.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/TerminalText.h"
#include "platform/local/StandardStreams.h"
#include "views/MessageBoxes.h"

#include <QFileDevice>
#include <QIODevice>
#include <QTextStream>

#include <string>

namespace fyear {

namespace {

// A field on one line: its tabs, line ends and every other control
// character (ESC, BEL, NUL...) shown as escapes, so that neither the columns
// nor the terminal can be disturbed by what the data holds.
QString escaped(const QString& field)
{
    return terminal::escaped(field);
}

QString isoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// What a missed first day leaves: the command that catches it up while the
// year runs; once that year has ended, what the operator does instead.
// command: the start of a command on this installation (windowlessCommand).
QString missedAdvice(const RolloverVerdict& verdict, const QString& command)
{
    if (verdict.reason != RolloverVerdict::Reason::YearEnded)
        return QStringLiteral("%1 --update --catch-up rolls it over up to %2.").arg(command, isoDate(verdict.nextEnd));
    return QStringLiteral("the year it starts ended on %1, so it can no longer be caught up: fyear rolls over only a "
                          "year that is still running. Nothing was changed. Add the years that have ended by hand "
                          "(\"%2 --update --dry-run\" shows the statements that add the first of them), as "
                          "\"SEVERAL MISSED YEARS\" in man fyear says; then %2 --update --catch-up rolls over the "
                          "year running now.")
        .arg(isoDate(verdict.nextEnd), command);
}

// One line: the key, then each field escaped, TAB between them. A field is
// escaped and written a slice at a time, which the stream writes out as it
// fills: a statement or row holding a value of many megabytes is never
// copied whole on its way out.
void printLine(const QString& key, const QStringList& fields, QTextStream& out)
{
    constexpr qsizetype Slice = 16 * 1024;
    out << key;
    for (const QString& field : fields) {
        out << '\t';
        for (qsizetype from = 0; from < field.size();) {
            const qsizetype to = terminal::sliceEnd(field, from, Slice);
            out << escaped(field.sliced(from, to - from));
            from = to;
        }
    }
    out << '\n';
}

// A row of the table as printLine writes its cells, the company code a
// slice at a time from the bytes it is held in.
void printRow(const QString& key, const YearRow& row, const RegionalSettings& regional, QTextStream& out)
{
    out << key;
    for (int c = 0; c < FinancialYearTable::Columns.size(); ++c) {
        out << '\t';
        if (c == FinancialYearTable::CompanyCodeColumn)
            row.CompanyCode.forEachSlice([&out](QStringView slice) { out << terminal::escaped(slice.toString()); });
        else
            out << escaped(yearCellText(row, c, regional));
    }
    out << '\n';
}

} // namespace

ListingOutput::ListingOutput(QTextStream& out, bool quiet) : out_(out), quiet_(quiet)
{
    buffer_.reserve(FlushAt + 4096);
}

ListingOutput::~ListingOutput()
{
    finish();
}

void ListingOutput::showHeadings()
{
    // Written with the first rows: a table that cannot be read leaves
    // nothing half written.
    headingsDue_ = true;
}

void ListingOutput::begin()
{
    if (!headingsDue_ || quiet_)
        return;
    headingsDue_ = false;
    out_ << "Location\t" << escaped(locationText()) << '\n';
    out_ << "FileName\t" << escaped(fileNameText()) << '\n';
    // The rows are built as UTF-8 a buffer at a time. A stream that writes
    // UTF-8 to a device (the standard output) is given the bytes themselves;
    // any other takes them as text. A buffer always ends with a whole
    // character; a line of many megabytes goes out in pieces.
    out_.flush();
    device_ = out_.encoding() == QStringConverter::Utf8 ? out_.device() : nullptr;
    addCells(FinancialYearTable::Columns);
    endLine();
}

void ListingOutput::showRows(YearRows rows)
{
    begin();
    if (quiet_)
        return;
    const int columns = int(FinancialYearTable::Columns.size());
    for (int r = 0; r < rows.size(); ++r) {
        // A row holding a long value is written a slice at a time, so that
        // the value is never held again whole on its way out.
        bool isLong = false;
        for (int c = 0; c < columns && !isLong; ++c)
            isLong = rows.valueLength(r, c) > qsizetype(FlushAt);
        if (isLong) {
            addRow([&](int c) {
                const bool isDate = FinancialYearTable::ColumnKinds[c] == FinancialYearTable::ColumnKind::Date;
                return isDate ? StoredText(yearCellText(rows, r, c, regional())) : rows.storedText(r, c);
            });
            endLine();
            continue;
        }
        // A whole row at once; one that holds a control character is written
        // again cell by cell, escaped.
        const std::size_t rowAt = buffer_.size();
        if (appendYearCellsUtf8(rows, r, '\t', buffer_, regional())) {
            buffer_.resize(rowAt);
            addCells(yearCells(rows.at(r), regional()));
        }
        endLine();
    }
}

void ListingOutput::showColumns()
{
    begin();
}

void ListingOutput::showNextYear(const YearRow& next)
{
    if (quiet_)
        return;
    addRow([&](int c) {
        return c == FinancialYearTable::CompanyCodeColumn ? next.CompanyCode
                                                          : StoredText(yearCellText(next, c, regional()));
    });
    buffer_ += "\tnext";
    endLine();
}

void ListingOutput::addCells(const QStringList& cells)
{
    // Escaped straight into the buffer a slice at a time, the buffer written
    // out whenever it is full: a value of many megabytes is never held a
    // second time, escaped or encoded.
    constexpr qsizetype Slice = 16 * 1024;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0)
            buffer_ += '\t';
        const QStringView cell = cells[c];
        for (qsizetype from = 0; from < cell.size();) {
            const qsizetype to = terminal::sliceEnd(cell, from, Slice);
            terminal::appendEscapedUtf8(cell.sliced(from, to - from), buffer_);
            if (buffer_.size() >= FlushAt)
                write();
            from = to;
        }
    }
}

void ListingOutput::addSlice(QStringView slice)
{
    terminal::appendEscapedUtf8(slice, buffer_);
    if (buffer_.size() >= FlushAt)
        write();
}

template <typename CellOf>
void ListingOutput::addRow(CellOf cellOf)
{
    for (int c = 0; c < int(FinancialYearTable::Columns.size()); ++c) {
        if (c > 0)
            buffer_ += '\t';
        cellOf(c).forEachSlice([this](QStringView slice) { addSlice(slice); });
    }
}

void ListingOutput::endLine()
{
    buffer_ += '\n';
    if (buffer_.size() >= FlushAt)
        write();
}

void ListingOutput::write()
{
    if (buffer_.empty())
        return;
    if (device_)
        device_->write(buffer_.data(), qint64(buffer_.size()));
    else
        out_ << QString::fromUtf8(buffer_.data(), qsizetype(buffer_.size()));
    buffer_.clear();
    // A row of many megabytes grew the buffer to its size; that room is
    // not kept for the rest of the run (assigning an empty string would
    // keep it).
    if (buffer_.capacity() > 4 * FlushAt) {
        std::string().swap(buffer_);
        buffer_.reserve(FlushAt + 4096);
    }
}

void ListingOutput::finish()
{
    write();
    out_.flush();
    // What a file device holds back goes out now, as a stream's flush does.
    if (auto* file = qobject_cast<QFileDevice*>(device_))
        file->flush();
}

int Windowless::exitStatusOf(const RolloverVerdict& verdict)
{
    using Reason = RolloverVerdict::Reason;
    switch (verdict.reason) {
    case Reason::GoesAhead:
        return ExitStatus::Ok;
    case Reason::DueLater:
    case Reason::DueToday:
    case Reason::Missed:
    case Reason::YearEnded:
        return ExitStatus::Refused;
    case Reason::NoNextYear:
    case Reason::PlanRefused:
    case Reason::RolledOverToday:
        break;
    }
    return ExitStatus::Failed;
}

int Windowless::exitStatusOf(CommandOutcome outcome)
{
    if (const auto status = programEndStatus(outcome))
        return *status;
    switch (outcome) {
    case CommandOutcome::Listed:
    case CommandOutcome::Nothing:
        return ExitStatus::Ok;
    case CommandOutcome::Refused:
        return ExitStatus::Refused;
    case CommandOutcome::NoNextYear:
    case CommandOutcome::Failed:
    case CommandOutcome::RolledOver:
    case CommandOutcome::Exit:
    case CommandOutcome::FatalStop:
        break;
    }
    return ExitStatus::Failed;
}

namespace {

// The run's dialogs, shown as they are, with the text of every message kept
// for the record of a scheduled run.
class RecordingDialogs : public Dialogs {
public:
    explicit RecordingDialogs(Dialogs& shown) : shown_(shown) {}
    int messageBox(const QString& text, MsgStyle style, const QString& caption) override
    {
        said << text;
        return shown_.messageBox(text, style, caption);
    }
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override
    {
        return shown_.inputBox(prompt, caption, defaultText);
    }
    FileChoice chooseFile(const QString& preset) override { return shown_.chooseFile(preset); }
    QString chooseFolder(const QString& caption, const QString& start) override
    {
        return shown_.chooseFolder(caption, start);
    }
    QString chooseExistingFile(const QString& caption, const QString& start) override
    {
        return shown_.chooseExistingFile(caption, start);
    }

    QStringList said;

private:
    Dialogs& shown_;
};

EventLevel levelOf(int status)
{
    if (status == ExitStatus::Ok)
        return EventLevel::Information;
    if (status == ExitStatus::Refused)
        return EventLevel::Warning;
    return EventLevel::Error;
}

} // namespace

int Windowless::run(Services services, const CommandLine& line, QTextStream& out, EventLog* scheduledRuns)
{
    if (!scheduledRuns || !line.update || !line.ifDue || line.dryRun)
        return endOfOutput(services, out, runWithout(services, line, out));
    RecordingDialogs dialogs(services.dialogs);
    const Services recorded{services.files,   services.settings, services.clock,      services.regional,
                            dialogs,          services.program,  services.connections};
    // What the run says on out is a line or two (a scheduled run lists
    // nothing): kept, then written where it goes as the run ends.
    QString said;
    QTextStream saying(&said, QIODevice::WriteOnly);
    const Ran ran = runWithout(recorded, line, saying);
    saying.flush();
    out << said;
    const int status = endOfOutput(recorded, out, ran);
    const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts) + dialogs.said;
    scheduledRuns->record(levelOf(status), QStringLiteral("fyear --update --if-due for %1 ended with status %2.\n")
                                                   .arg(services.program.programFolder())
                                                   .arg(status)
                                               + lines.join(u'\n'));
    return status;
}

Windowless::Ran Windowless::runWithout(Services services, const CommandLine& line, QTextStream& out)
{
    MessageBoxes operatorView(services.dialogs, services.regional);
    InstallationService service(services, operatorView);
    // A scheduled run stays quiet: the listing is for an operator.
    ListingOutput view(out, line.update && line.ifDue);
    FinancialYear window(service, view);
    const int status = runCommands(services, line, out, window, view);
    return {status, status == ExitStatus::Ok && line.update && !line.dryRun && !window.lastBackup().isEmpty()};
}

int Windowless::endOfOutput(Services services, QTextStream& out, const Ran& ran)
{
    const auto lost = lostOutput(out);
    if (!lost)
        return ran.status;
    // A rollover that went through stays done; only its record is lost.
    services.dialogs.messageBox(
        (ran.rolledOver ? QStringLiteral("The financial year was rolled over, but its record could not be written "
                                         "to standard output: ")
                        : QStringLiteral("The output could not be written to standard output: "))
            + *lost,
        MsgStyle::Critical, QStringLiteral("fyear"));
    return ExitStatus::Failed;
}

int Windowless::runCommands(Services& services, const CommandLine& line, QTextStream& out, FinancialYear& window,
                            ListingOutput& view)
{
    CommandOutcome loaded = CommandOutcome::Nothing;
    try {
        switch (line.version) {
        case CommandLine::Version::Automatic:
            loaded = window.Form_Load();
            break;
        case CommandLine::Version::Vel:
            view.selectOptVel();
            loaded = window.cmd_initial_Click();
            break;
        case CommandLine::Version::Ka5:
            view.selectOptKa();
            loaded = window.cmd_initial_Click();
            break;
        }
    } catch (const RunTimeError& error) {
        // What the window would not trap ends the program, as it does there.
        services.dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
        return ExitStatus::Failed;
    }
    view.finish();
    if (const auto status = programEndStatus(loaded))
        return *status;

    // A load that failed has said why, and an update has nothing listed to
    // work on: the failure ends the command, with no second message.
    if (!line.update || loaded == CommandOutcome::Failed)
        return exitStatusOf(loaded);
    const FinancialYear::DateGuard guard =
        line.catchUp ? FinancialYear::DateGuard::CatchUp : FinancialYear::DateGuard::FirstDay;
    // What the operator is told to run names this very installation and version.
    const QString command = line.windowlessCommand(services.program.programFolder());
    if (line.dryRun)
        return dryRun(services, window, loaded, guard, command, out);
    if (line.ifDue)
        return scheduled(services, window, loaded, command, out);
    return update(services, window, guard, command, out);
}

QString Windowless::rolledOverLine(const NextYear& next, const QString& backup)
{
    return QStringLiteral("Rolled over to financial year %1 (%2 to %3); backup: %4")
        .arg(escaped(next.row.Tag), isoDate(next.start), isoDate(next.end), escaped(paths::shownPath(backup)));
}

QString Windowless::dueText(const RolloverVerdict& verdict, const QString& command)
{
    using Reason = RolloverVerdict::Reason;
    switch (verdict.reason) {
    case Reason::GoesAhead:
    case Reason::DueToday:
        return QStringLiteral("The rollover is due today, %1: %2 --update rolls it over.")
            .arg(isoDate(verdict.nextStart), command);
    case Reason::DueLater:
        return QStringLiteral("The rollover is due on %1.").arg(isoDate(verdict.nextStart));
    case Reason::RolledOverToday:
        return QStringLiteral("The financial year starting %1 was rolled over today; the next rollover is due on %2.")
            .arg(isoDate(verdict.activeStart), isoDate(verdict.nextStart));
    case Reason::Missed:
    case Reason::YearEnded:
        return QStringLiteral("The rollover was due on %1; ").arg(isoDate(verdict.nextStart))
               + missedAdvice(verdict, command);
    case Reason::NoNextYear:
    case Reason::PlanRefused:
        break;
    }
    return QString();
}

int Windowless::update(Services& services, FinancialYear& window, FinancialYear::DateGuard guard,
                       const QString& command, QTextStream& out)
{
    // The run ends after this attempt, whatever its outcome.
    const CommandOutcome outcome = window.updateFinancialYear(guard, FinancialYear::Attempt::Last);
    if (outcome == CommandOutcome::Refused) {
        const RolloverVerdict& verdict = window.lastVerdict();
        const QString due = dueText(verdict, command);
        if (!due.isEmpty())
            services.dialogs.messageBox(due, MsgStyle::Information, QStringLiteral("Date guard"));
        return exitStatusOf(verdict);
    }
    if (outcome == CommandOutcome::RolledOver && window.listing().next) {
        const NextYear& next = *window.listing().next;
        if (guard == FinancialYear::DateGuard::CatchUp)
            out << "Caught up on " << isoDate(services.clock.now().date()) << ": the rollover due on "
                << isoDate(next.start) << " has run.\n";
        out << rolledOverLine(next, window.lastBackup()) << '\n';
        out.flush();
    }
    return exitStatusOf(outcome);
}

int Windowless::scheduled(Services& services, FinancialYear& window, CommandOutcome loaded, const QString& command,
                          QTextStream& out)
{
    // Anything but a listing with its next year goes on as --update would,
    // so that every failure keeps its message and its status.
    if (loaded != CommandOutcome::Listed)
        return update(services, window, FinancialYear::DateGuard::FirstDay, command, out);
    const RolloverVerdict verdict =
        RolloverVerdict::of(window.listing(), services.clock.now().date(), FinancialYear::DateGuard::FirstDay);
    using Reason = RolloverVerdict::Reason;
    switch (verdict.reason) {
    case Reason::DueLater:
        out << "Next financial year rollover due on " << isoDate(verdict.nextStart) << "; nothing to do today.\n";
        out.flush();
        return ExitStatus::Ok;
    case Reason::RolledOverToday:
        out << "Financial year starting " << isoDate(verdict.activeStart)
            << " already rolled over; next rollover due on " << isoDate(verdict.nextStart) << ".\n";
        out.flush();
        return ExitStatus::Ok;
    case Reason::Missed:
    case Reason::YearEnded:
        // The day has passed: the date guard refuses, and a scheduled run
        // must not hide that behind a quiet status.
        out << "Financial year rollover was due on " << isoDate(verdict.nextStart) << " and did not run; "
            << escaped(missedAdvice(verdict, command)) << '\n';
        out.flush();
        break;
    case Reason::GoesAhead:
    case Reason::DueToday:
    case Reason::NoNextYear:
    case Reason::PlanRefused:
        break;
    }
    return update(services, window, FinancialYear::DateGuard::FirstDay, command, out);
}

int Windowless::dryRun(Services& services, FinancialYear& window, CommandOutcome loaded,
                       FinancialYear::DateGuard guard, const QString& command, QTextStream& out)
{
    const QString caption = QStringLiteral("Dry run");
    const QString nothingWritten = QStringLiteral(" Nothing was written.");
    const auto wouldFail = [&] {
        services.dialogs.messageBox(QStringLiteral("The rollover would fail.") + nothingWritten, MsgStyle::Critical,
                                    caption);
        return ExitStatus::Failed;
    };
    // A load that failed or listed no next year has shown why.
    if (loaded != CommandOutcome::Listed)
        return wouldFail();
    RolloverPlan plan;
    try {
        plan = window.planUpdate();
    } catch (const RunTimeError& error) {
        services.dialogs.messageBox(error.description(), MsgStyle::OkOnly, QString());
        return wouldFail();
    }
    printPlan(plan, out, services.regional);

    const RolloverVerdict verdict = RolloverVerdict::of(window.listing(), services.clock.now().date(), guard, plan);
    const bool catchUp = guard == FinancialYear::DateGuard::CatchUp;
    using Reason = RolloverVerdict::Reason;
    switch (verdict.reason) {
    case Reason::NoNextYear:
        return wouldFail();
    case Reason::PlanRefused:
        services.dialogs.messageBox(plan.refusal, MsgStyle::OkOnly, QString());
        return wouldFail();
    case Reason::RolledOverToday:
        services.dialogs.messageBox(QStringLiteral("The financial year starting %1 was rolled over today.")
                                            .arg(isoDate(verdict.activeStart)) + nothingWritten,
                                    MsgStyle::Critical, caption);
        break;
    case Reason::GoesAhead:
        services.dialogs.messageBox((catchUp ? QStringLiteral("The catch-up would go ahead today.")
                                             : QStringLiteral("The rollover would go ahead today."))
                                        + nothingWritten,
                                    MsgStyle::Information, caption);
        break;
    case Reason::DueLater:
    case Reason::DueToday:
    case Reason::Missed:
    case Reason::YearEnded:
        services.dialogs.messageBox(
            (catchUp ? QStringLiteral("The catch-up would be refused. ") + dueText(verdict, command)
                     : QStringLiteral("The date guard would refuse: the next financial year starts on %1.")
                           .arg(isoDate(verdict.nextStart)))
                + nothingWritten,
            MsgStyle::Critical, caption);
        break;
    }
    return exitStatusOf(verdict);
}

void Windowless::printPlan(const RolloverPlan& plan, QTextStream& out, const RegionalSettings& regional)
{
    printLine(QStringLiteral("Backup"), {paths::shownPath(plan.backup)}, out);
    if (!plan.backupConnection.isEmpty())
        printLine(QStringLiteral("Connection"), {plan.backupConnection}, out);
    for (const QString& statement : plan.backupStatements)
        printLine(QStringLiteral("BackupStatement"), {statement}, out);
    for (const QString& statement : plan.statements())
        printLine(QStringLiteral("Statement"), {statement}, out);
    if (plan.serverNumbered())
        printLine(QStringLiteral("Note"),
                  {QStringLiteral("The server numbers the new row: SessionID %1 is expected, and the update "
                                  "keeps the number it gives.")
                       .arg(yearCellText(plan.next.row, FinancialYearTable::SessionIdColumn, regional))},
                  out);
    for (const YearRow& row : plan.rowsAfter)
        printRow(QStringLiteral("After"), row, regional, out);
    out.flush();
}

} // namespace fyear
