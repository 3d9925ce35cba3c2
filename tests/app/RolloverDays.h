#pragma once

// One table of days for the verdict on a rollover, and what every command
// that rolls over says on each: the windowless commands and the window's
// handlers in memory (RolloverVerdictTest) and the window itself, offscreen
// (RolloverVerdictWindow_qtest), read the same rows.

#include "environment/Notice.h"
#include "financial_year/CommandOutcome.h"
#include "financial_year/RolloverVerdict.h"
#include "platform/Program.h"
#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace fyear::test {

// Year 2 (2020-21) active: the next year is 3, 1 April 2021 to 31 March 2022.
inline const QList<QStringList> BeforeTheRollover = {year(1, false), year(2, true)};
// The same table once year 3 was rolled over: the next year is 4, due on 1 April 2022.
inline const QList<QStringList> AfterTheRollover = {year(1, false), year(2, false), year(3, true)};
// No active year: no next year can be worked out.
inline const QList<QStringList> NoneActive = {year(1, false), year(2, false)};

// The installation's data file, which a rollover backs up.
inline const QString DataFile = QStringLiteral("C:\\Prog\\Data.mdb");

// The message line once a rollover wrote: where its backup was saved.
inline QString backupSavedLine() { return backupSavedText(DataFile); }

// A day, the table on it, and what each command says about a rollover then.
struct DayCase {
    using Reason = RolloverVerdict::Reason;

    const char* name;
    QList<QStringList> rows;
    QDate day;
    Reason firstDay;       // the verdict under the first day's guard
    Reason catchUp;        // the verdict under the catch-up's guard
    int dryRun;            // exit statuses: --update --dry-run
    int update;            // --update
    int dryRunCatchUp;     // --update --catch-up --dry-run
    int updateCatchUp;     // --update --catch-up
    int ifDue;             // --update --if-due
    CommandOutcome window; // the window's button, the catch-up offer declined
    bool offersCatchUp;    // whether the window asks to catch up
    // The window's message line after its button, the catch-up offer
    // declined: when the rollover is due after a refusal, where the backup
    // went after a rollover, nothing without a next year. Dates in the
    // regional short date, as the grid shows them.
    QString messageLine;

    // Whether the window's button wrote, the catch-up offer answered as given.
    bool windowWrites(bool catchUpAccepted) const
    {
        return firstDay == Reason::GoesAhead || (offersCatchUp && catchUpAccepted);
    }
    // What the window's button reports, the catch-up offer answered as given.
    CommandOutcome windowOutcome(bool catchUpAccepted) const
    {
        return offersCatchUp && catchUpAccepted ? CommandOutcome::RolledOver : window;
    }
    // The window's message line, the catch-up offer answered as given.
    QString windowMessageLine(bool catchUpAccepted) const
    {
        return offersCatchUp && catchUpAccepted ? backupSavedLine() : messageLine;
    }
};

inline const DayCase Days[] = {
    {"TheDayBefore", BeforeTheRollover, QDate(2021, 3, 31), DayCase::Reason::DueLater, DayCase::Reason::DueLater,
     ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Ok,
     CommandOutcome::Refused, false,
     QStringLiteral("The rollover is due on 01/04/2021: press Update Financial Year on that day.")},
    {"TheFirstDay", BeforeTheRollover, QDate(2021, 4, 1), DayCase::Reason::GoesAhead, DayCase::Reason::DueToday,
     ExitStatus::Ok, ExitStatus::Ok, ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Ok,
     CommandOutcome::RolledOver, false, backupSavedLine()},
    {"TheFirstDayOnceRolledOver", AfterTheRollover, QDate(2021, 4, 1), DayCase::Reason::RolledOverToday,
     DayCase::Reason::RolledOverToday, ExitStatus::Failed, ExitStatus::Failed, ExitStatus::Failed,
     ExitStatus::Failed, ExitStatus::Ok, CommandOutcome::Refused, false,
     QStringLiteral("The financial year starting 01/04/2021 was rolled over today; the next rollover is due on "
                    "01/04/2022.")},
    {"ALaterDayOfTheYearTheFirstDayMissed", BeforeTheRollover, QDate(2021, 4, 11), DayCase::Reason::Missed,
     DayCase::Reason::GoesAhead, ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Ok, ExitStatus::Ok,
     ExitStatus::Refused, CommandOutcome::Refused, true,
     QStringLiteral("The rollover was due on 01/04/2021 and did not run. It can be caught up until 31/03/2022.")},
    {"TheLastDayOfTheYearTheFirstDayMissed", BeforeTheRollover, QDate(2022, 3, 31), DayCase::Reason::Missed,
     DayCase::Reason::GoesAhead, ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Ok, ExitStatus::Ok,
     ExitStatus::Refused, CommandOutcome::Refused, true,
     QStringLiteral("The rollover was due on 01/04/2021 and did not run. It can be caught up until 31/03/2022.")},
    {"AfterTheYearEnded", BeforeTheRollover, QDate(2022, 4, 2), DayCase::Reason::YearEnded,
     DayCase::Reason::YearEnded, ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Refused, ExitStatus::Refused,
     ExitStatus::Refused, CommandOutcome::Refused, false,
     QStringLiteral("The rollover was due on 01/04/2021 and did not run; that financial year ended on 31/03/2022, "
                    "so it can no longer be caught up. Contact your application vendor.")},
    {"NoNextYear", NoneActive, QDate(2021, 4, 1), DayCase::Reason::NoNextYear, DayCase::Reason::NoNextYear,
     ExitStatus::Failed, ExitStatus::Failed, ExitStatus::Failed, ExitStatus::Failed, ExitStatus::Failed,
     CommandOutcome::Failed, false, QString()},
};

// A Vel installation over fakes holding the case's table on its day, the
// rollover's reads scripted and its data file in place.
inline void scriptDay(FakeServices& fakes, const DayCase& c)
{
    FakeFinancialYearTable(fakes.database).setRows(c.rows);
    for (int id : {3, 4})
        fakes.database.results[QStringLiteral("Select Count(*) From FinancialYear Where SessionID=%1").arg(id)] =
            singleValue(QStringLiteral("0"));
    fakes.files.addFile(DataFile, QStringLiteral("db"));
    fakes.clock.set(QDateTime(c.day, QTime(9, 0)));
}

// Whether the window's answer to the catch-up offer was the question asked
// after shownBefore dialogs.
inline bool catchUpOffered(const ScriptedDialogs& dialogs, qsizetype shownBefore)
{
    for (const ShownDialog& d : dialogs.shown.mid(shownBefore))
        if (d.style == (MsgStyle::Question | MsgStyle::YesNo))
            return true;
    return false;
}

} // namespace fyear::test
