#include "platform/TextRows.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <utility>
#include <vector>

using fyear::TextRows;

namespace {

// Texts that take each form a cell can have: empty, one byte a character,
// characters above U+00FF, a length whose header needs two and three bytes,
// characters that look like header bytes.
QStringList sampleTexts()
{
    return {QString(),
            QStringLiteral("MV01"),
            QStringLiteral("01/04/2026"),
            QString::fromUtf8("Caf\xc3\xa9 \xc3\xbf"),           // Latin-1 above 0x7F
            QString::fromUtf8("\xe2\x82\xac 12 \xe6\x97\xa5\xe6\x9c\xac"), // euro sign, CJK
            QString(QChar(0)) + QStringLiteral("\x7f\x80"),
            QString(200, QChar(u'x')),
            QString(70000, QChar(u'y')),
            QString(300, QChar(0x20ac))};
}

// Reads every cell back.
std::vector<std::vector<QString>> contents(const TextRows& rows)
{
    std::vector<std::vector<QString>> all(std::size_t(rows.rows()));
    for (int r = 0; r < rows.rows(); ++r)
        for (int c = 0; c < rows.cols(); ++c)
            all[std::size_t(r)].push_back(rows.text(r, c));
    return all;
}

} // namespace

TEST(TextRows, RowsAddedWholeReadBackExactlyInAnyOrder)
{
    const QStringList texts = sampleTexts();
    const int cols = int(texts.size());
    TextRows rows(cols);
    std::vector<std::vector<QString>> expected;
    for (int r = 0; r < 50; ++r) {
        rows.beginRow();
        std::vector<QString> row;
        for (int c = 0; c < cols; ++c) {
            const QString& text = texts[(r + c) % cols];
            const QByteArray latin1 = text.toLatin1();
            // Both ways in: as text, and as bytes for text that fits them.
            if (r % 2 && QString::fromLatin1(latin1) == text)
                rows.addLatin1(latin1.constData(), std::size_t(latin1.size()));
            else
                rows.add(text);
            row.push_back(text);
        }
        rows.endRow();
        expected.push_back(row);
    }
    EXPECT_EQ(contents(rows), expected);
    // Backwards and across rows, so that no remembered place is trusted wrongly.
    // One string is read into throughout; every other read keeps a copy of
    // what it got, which a later read into the same string must not change.
    QString into;
    std::vector<std::pair<QString, QString>> held;
    for (int r = rows.rows() - 1; r >= 0; r -= 7)
        for (int c = cols - 1; c >= 0; --c) {
            const QString& want = expected[std::size_t(r)][std::size_t(c)];
            EXPECT_EQ(rows.text(r, c), want) << r << "," << c;
            QString appended = QStringLiteral("<");
            rows.appendText(r, c, appended);
            EXPECT_EQ(appended, QStringLiteral("<") + want);
            rows.readText(r, c, into);
            EXPECT_EQ(into, want) << r << "," << c;
            if (c % 2)
                held.emplace_back(into, want);
        }
    for (const auto& [kept, want] : held)
        EXPECT_EQ(kept, want);
}

TEST(TextRows, ReadingIntoAStringGivesWhatTextGivesNullAndEmptyAlike)
{
    TextRows rows(2);
    rows.setRows(2);
    rows.setText(1, 0, QStringLiteral("long enough to leave room"));
    QString into = QStringLiteral("before");
    for (int r : {0, 1})
        for (int c : {0, 1, 0}) {
            rows.readText(r, c, into);
            EXPECT_EQ(into, rows.text(r, c)) << r << "," << c;
            EXPECT_EQ(into.isNull(), rows.text(r, c).isNull()) << r << "," << c;
        }
}

// A cell read one byte a character is the text itself, and a cell of wider
// characters is never given so.
TEST(TextRows, ACellOfNarrowCharactersReadsAsLatin1)
{
    const QStringList cells = {QString(), QStringLiteral("MV01"), QString::fromUtf8("caf\xc3\xa9 \xc3\xbf"),
                               QString::fromUtf8("\xe2\x82\xac 5"), QString(200, QChar(u'v'))};
    TextRows rows(int(cells.size()));
    rows.beginRow();
    for (const QString& cell : cells)
        rows.add(cell);
    rows.endRow();
    for (int c = 0; c < cells.size(); ++c) {
        QByteArray latin1 = QByteArrayLiteral("before");
        const bool narrow = rows.readLatin1(0, c, latin1);
        EXPECT_EQ(narrow, c != 3) << c;
        if (narrow) {
            EXPECT_EQ(QString::fromLatin1(latin1), cells[c]) << c;
            EXPECT_TRUE(rows.equalsLatin1(0, c, latin1)) << c;
        } else {
            EXPECT_EQ(latin1, QByteArrayLiteral("before"));
        }
        EXPECT_FALSE(rows.equalsLatin1(0, c, QByteArrayLiteral("MV0"))) << c;
    }
    EXPECT_FALSE(rows.equalsLatin1(0, 3, QByteArrayLiteral("? 5")));
}

TEST(TextRows, RowsAddedWithTooFewOrTooManyCellsAreFittedToTheWidth)
{
    TextRows rows(3);
    rows.beginRow();
    rows.add(QStringLiteral("a"));
    rows.endRow();
    rows.beginRow();
    for (const char* text : {"1", "2", "3", "4", "5"})
        rows.addLatin1(text, 1);
    rows.endRow();
    rows.beginRow();
    rows.endRow();
    EXPECT_EQ(contents(rows), (std::vector<std::vector<QString>>{
                                  {"a", "", ""}, {"1", "2", "3"}, {"", "", ""}}));
}

// Every operation against a plain model, in a long random sequence that
// rewrites the newest row, older rows (which move and leave space behind),
// grows and cuts rows and columns, and so reclaims space many times over.
TEST(TextRows, AgreesWithAPlainTableThroughEveryKindOfChange)
{
    const QStringList texts = sampleTexts();
    std::mt19937 random(20261213);
    const auto pick = [&random](int below) { return int(random() % unsigned(below)); };

    TextRows rows(4);
    std::vector<std::vector<QString>> model;
    int cols = 4;
    for (int step = 0; step < 20000; ++step) {
        const int action = pick(100);
        if (action < 50 && !model.empty()) {
            // Mostly the newest rows, as a grid is filled; sometimes any row.
            const int row = pick(4) ? int(model.size()) - 1 - pick(std::min<int>(3, int(model.size()))) : pick(int(model.size()));
            const int col = pick(cols);
            // Long texts rarely, so that the table stays a few megabytes.
            QString text = texts[pick(int(texts.size()))];
            if (text.size() > 1000 && pick(20))
                text = QStringLiteral("short");
            rows.setText(row, col, text);
            model[std::size_t(row)][std::size_t(col)] = text;
        } else if (action < 75) {
            rows.beginRow();
            std::vector<QString> row(static_cast<std::size_t>(cols));
            for (int c = 0; c < cols; ++c) {
                row[std::size_t(c)] = QString::number(step) + u'/' + QString::number(c);
                rows.add(row[std::size_t(c)]);
            }
            rows.endRow();
            model.push_back(row);
        } else if (action < 90) {
            const int count = std::max(0, int(model.size()) + pick(7) - 4);
            rows.setRows(count);
            model.resize(std::size_t(count), std::vector<QString>(std::size_t(cols)));
        } else if (action < 92) {
            cols = 1 + pick(6);
            rows.setCols(cols);
            for (auto& row : model)
                row.resize(std::size_t(cols));
        } else {
            const int row = model.empty() ? -1 : pick(int(model.size()));
            if (row >= 0) {
                const int col = pick(cols);
                ASSERT_EQ(rows.text(row, col), model[std::size_t(row)][std::size_t(col)])
                    << "step " << step << " cell " << row << "," << col;
            }
        }
        ASSERT_EQ(rows.rows(), int(model.size()));
        ASSERT_EQ(rows.cols(), cols);
        if (step % 1000 == 999) {
            ASSERT_EQ(contents(rows), model) << "step " << step;
        }
    }
    EXPECT_EQ(contents(rows), model);
}

TEST(TextRows, ACopyIsIndependentOfItsOriginal)
{
    TextRows original(2);
    original.setRows(2);
    original.setText(0, 0, QStringLiteral("kept"));
    original.setText(1, 1, QString::fromUtf8("\xe2\x82\xac"));

    TextRows copy = original;
    copy.setText(0, 0, QStringLiteral("changed in the copy"));
    copy.beginRow();
    copy.add(QStringLiteral("new"));
    copy.endRow();
    original.setText(1, 0, QStringLiteral("changed in the original"));

    EXPECT_EQ(contents(original), (std::vector<std::vector<QString>>{
                                      {"kept", ""}, {"changed in the original", QString::fromUtf8("\xe2\x82\xac")}}));
    EXPECT_EQ(contents(copy), (std::vector<std::vector<QString>>{{"changed in the copy", ""},
                                                                  {"", QString::fromUtf8("\xe2\x82\xac")},
                                                                  {"new", ""}}));
}

TEST(TextRows, RowsCutOffComeBackEmpty)
{
    TextRows rows(2);
    rows.setRows(3);
    for (int r = 0; r < 3; ++r)
        rows.setText(r, 1, QStringLiteral("row %1").arg(r));
    rows.setRows(1);
    rows.setRows(3);
    EXPECT_EQ(contents(rows), (std::vector<std::vector<QString>>{{"", "row 0"}, {"", ""}, {"", ""}}));
    rows.setRows(0);
    rows.setRows(1);
    EXPECT_EQ(contents(rows), (std::vector<std::vector<QString>>{{"", ""}}));
}

TEST(TextRows, RowsReadInOrderAreLetGoWithoutDisturbingTheRest)
{
    // Enough rows for many blocks.
    const auto cell = [](int r, int c) { return QStringLiteral("row %1 cell %2 ").arg(r).arg(c).repeated(4); };
    TextRows rows(3);
    for (int r = 0; r < 20000; ++r) {
        rows.beginRow();
        for (int c = 0; c < 3; ++c)
            rows.add(cell(r, c));
        rows.endRow();
    }
    for (int r = 0; r < rows.rows(); ++r) {
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(rows.text(r, c), cell(r, c)) << r << "," << c;
        rows.releaseRowsBefore(r + 1);
    }
    // The early rows are gone; the newest block is kept.
    EXPECT_EQ(rows.text(0, 0), QString());
    EXPECT_EQ(rows.text(19999, 2), cell(19999, 2));
    // Rows added after a release read back as added.
    rows.beginRow();
    rows.add(QStringLiteral("after"));
    rows.endRow();
    EXPECT_EQ(rows.text(20000, 0), QStringLiteral("after"));

    // A table changed cell by cell keeps every row.
    TextRows changed(1);
    for (int r = 0; r < 20000; ++r) {
        changed.beginRow();
        changed.add(cell(r, 0));
        changed.endRow();
    }
    changed.setText(5, 0, QStringLiteral("changed"));
    changed.releaseRowsBefore(20000);
    EXPECT_EQ(changed.text(0, 0), cell(0, 0));
    EXPECT_EQ(changed.text(5, 0), QStringLiteral("changed"));
}

// The UTF-8 form says whether a cell needs escaping: a control character
// (below U+0020, U+007F to U+009F) anywhere in it, whether the text is read
// eight bytes at a time or one by one, and in two-byte text too.
TEST(TextRows, Utf8TextIsFaithfulAndFindsControlCharactersAnywhere)
{
    const char16_t control[] = {0x00, 0x09, 0x1f, 0x7f, 0x80, 0x9f};
    const char16_t printable[] = {0x20, 0x41, 0x7e, 0xa0, 0xff, 0x20ac};
    for (int length = 1; length <= 18; ++length)
        for (int at = 0; at < length; ++at)
            for (const bool bad : {true, false})
                for (const char16_t c : bad ? std::vector<char16_t>(std::begin(control), std::end(control))
                                            : std::vector<char16_t>(std::begin(printable), std::end(printable))) {
                    QString text(length, QChar(u'x'));
                    text[at] = QChar(c);
                    TextRows rows(2);
                    rows.beginRow();
                    rows.add(text);
                    rows.add(text);
                    rows.endRow();
                    std::string cell;
                    EXPECT_EQ(rows.appendUtf8(0, 1, cell), bad) << length << " " << at << " " << int(c);
                    EXPECT_EQ(cell, text.toStdString());
                    std::string row;
                    EXPECT_EQ(rows.appendRowUtf8(0, '|', row), bad);
                    EXPECT_EQ(row, (text + u'|' + text).toStdString());
                }
}

// A row holding a value of megabytes, among short rows: it reads back
// exactly, compares equal to its text only, and writes out in UTF-8 with the
// cells after it; the rows added after it land in blocks of their own.
TEST(TextRows, ARowOfManyMegabytesReadsBackAndComparesExactly)
{
    const QString big = QString(3 << 20, u'b') + QStringLiteral("\u00e9");
    const QString wide = QString(1 << 20, u'\u20ac');
    TextRows rows(3);
    const QList<QStringList> added = {{"1", "short", "x"}, {"2", big, "after"}, {"3", wide, ""}, {"4", "tail", "y"}};
    for (const QStringList& row : added) {
        rows.beginRow();
        for (const QString& cell : row)
            rows.add(cell);
        rows.endRow();
    }
    for (int r = 0; r < added.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(rows.text(r, c) == added[r][c]) << r << " " << c;
            EXPECT_TRUE(rows.equals(r, c, added[r][c])) << r << " " << c;
        }
    QString changed = big;
    changed[changed.size() - 1] = u'f';
    EXPECT_FALSE(rows.equals(1, 1, changed));
    EXPECT_FALSE(rows.equals(1, 1, big.left(big.size() - 1)));
    EXPECT_FALSE(rows.equals(2, 1, QString(1 << 20, u'\u20ad')));
    EXPECT_TRUE(rows.equals(2, 2, QString()));
    EXPECT_FALSE(rows.equals(0, 1, QStringLiteral("shorT")));
    std::string out;
    EXPECT_FALSE(rows.appendRowUtf8(1, '|', out));
    EXPECT_TRUE(out == (QStringLiteral("2|") + big + QStringLiteral("|after")).toStdString());
    // A row changed afterwards moves, and the rest stays as it was.
    rows.setText(0, 1, QStringLiteral("longer than it was"));
    EXPECT_EQ(rows.text(0, 1), QStringLiteral("longer than it was"));
    EXPECT_TRUE(rows.text(1, 1) == big);
    EXPECT_EQ(rows.text(3, 1), QStringLiteral("tail"));
}
