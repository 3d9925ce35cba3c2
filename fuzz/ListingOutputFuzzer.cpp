// The windowless listing: whatever the cells hold, every line keeps its
// fields. The listing is written twice, to a text and to a UTF-8 device (the
// two ways ListingOutput writes its rows), and both must give the same text,
// in which:
// - no control character stands but the TAB between fields and the LF that
//   ends each line (a TAB, CR or LF in a value is written escaped);
// - Location and FileName have two fields, the headings and every row nine,
//   the next year ten, its last one "next";
// - each field is the cell it came from (a date as the short date shows
//   it), escaped as terminal::escaped does, whether the row went out whole
//   or cell by cell.
//
// Input: a flags byte (the next year shown, the query's columns rotated,
// the batch size), a repeat byte (the rows repeated up to 32 times, so that
// the output is written out in several buffers), then the cells separated by
// 0xFF (a byte UTF-8 never holds): Location, FileName, then the rows nine
// cells each, the last group the next year when it is shown.

#include "app/Windowless.h"
#include "financial_year/FinancialYearListing.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/YearText.h"
#include "platform/RecordSet.h"
#include "platform/TerminalText.h"
#include "support/FuzzServices.h"

#include <QBuffer>
#include <QByteArray>
#include <QTextStream>

#include <optional>

using namespace fyear;
using namespace fyear::fuzz;

namespace {

constexpr qsizetype Columns = 9;

struct Input {
    QString location;
    QString fileName;
    QList<QStringList> rows; // in the table's column order
    std::optional<QStringList> next;
    int rotation = 0; // the query's columns: the table's, rotated this far
    int batch = 1;
};

Input parse(const std::uint8_t* data, std::size_t size)
{
    Input input;
    if (size < 2)
        return input;
    const std::uint8_t flags = data[0];
    const int repeat = 1 + data[1] % 32;
    input.rotation = (flags >> 1) % Columns;
    input.batch = 1 + (flags >> 5);
    QList<QByteArray> parts = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2))
                                  .split(char(0xFF));
    QStringList cells;
    for (const QByteArray& part : std::as_const(parts))
        cells << QString::fromUtf8(part);
    input.location = cells.value(0);
    input.fileName = cells.value(1);
    QList<QStringList> groups;
    for (qsizetype first = 2; first < cells.size(); first += Columns) {
        QStringList row = cells.mid(first, Columns);
        while (row.size() < Columns)
            row << QString();
        groups << row;
    }
    if (flags & 1) {
        input.next = groups.isEmpty() ? QStringList(Columns, QString()) : groups.takeLast();
    }
    for (int r = 0; r < repeat; ++r)
        input.rows += groups;
    return input;
}

// The query's columns: the table's, rotated; a row's cells in that order.
QStringList rotated(const QStringList& cells, int rotation)
{
    return cells.mid(rotation) + cells.first(rotation);
}

void show(const Input& input, QTextStream& out)
{
    ListingOutput view(out);
    view.setLocationText(input.location);
    view.setFileNameText(input.fileName);
    view.showHeadings();
    const QStringList columns = rotated(FinancialYearTable::Columns, input.rotation);
    for (qsizetype first = 0; first < input.rows.size() || first == 0; first += input.batch) {
        QList<QStringList> batch;
        for (const QStringList& row : input.rows.mid(first, input.batch))
            batch << rotated(row, input.rotation);
        view.showRows(YearRows(RecordSet(columns, batch)));
        if (input.rows.isEmpty())
            break;
    }
    view.showColumns();
    if (input.next)
        view.showNextYear(YearRows(RecordSet(FinancialYearTable::Columns, {*input.next})).at(0));
    view.finish();
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

// A row's fields as the listing writes them: each cell escaped, a date
// column's value in the default short date (text that is no date as it is).
QStringList escapedCells(const QStringList& cells)
{
    QStringList fields;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const bool isDate = FinancialYearTable::ColumnKinds[std::size_t(c)] == FinancialYearTable::ColumnKind::Date;
        fields << terminal::escaped(isDate ? shownDate(YearDate::read(cells[c]), RegionalSettings()) : cells[c]);
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Input input = parse(data, size);

    QString text;
    {
        QTextStream out(&text, QIODevice::WriteOnly);
        show(input, out);
    }
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    {
        QTextStream out(&device);
        show(input, out);
    }
    FUZZ_CHECK(QString::fromUtf8(device.data()) == text, text);

    for (const QChar c : std::as_const(text))
        FUZZ_CHECK(!isControl(c) || c == u'\t' || c == u'\n', text);
    FUZZ_CHECK(text.endsWith(u'\n'), text);

    QList<QStringList> expected;
    expected << QStringList{QStringLiteral("Location"), terminal::escaped(input.location)};
    expected << QStringList{QStringLiteral("FileName"), terminal::escaped(input.fileName)};
    expected << FinancialYearTable::Columns;
    for (const QStringList& row : input.rows)
        expected << escapedCells(row);
    if (input.next)
        expected << escapedCells(*input.next) + QStringList{QStringLiteral("next")};

    const QStringList lines = text.chopped(1).split(u'\n');
    FUZZ_CHECK(lines.size() == expected.size(), text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        const qsizetype width = i < 2 ? 2 : (input.next && i == lines.size() - 1 ? Columns + 1 : Columns);
        FUZZ_CHECK(fields.size() == width, lines[i]);
        FUZZ_CHECK(fields == expected[i], lines[i]);
    }
    return 0;
}
