#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fyear {

// Rows of text cells, all rows as wide as the table, kept compactly for
// tables of many short cells (a record set, the windowless grid).
//
// A row's cells lie back to back in a block of memory: each cell is its
// length (one byte when short) followed by its characters, one byte each
// when they are all below U+0100, two bytes each otherwise. A row that was
// never written takes no block space. Reading a cell walks the cells before
// it in its row, so its cost depends on the row's width, never on the
// number of rows. Writing a cell writes its row again; in the newest row
// (the usual case: a row filled as it is added) that is done in place,
// elsewhere the row moves to the end and the space it leaves is reclaimed
// once it is as large as the space in use.
class TextRows {
public:
    explicit TextRows(int cols = 0);
    TextRows(const TextRows& other);
    TextRows& operator=(const TextRows& other);
    TextRows(TextRows&&) noexcept = default;
    TextRows& operator=(TextRows&&) noexcept = default;

    int rows() const { return static_cast<int>(rows_.size()); }
    int cols() const { return cols_; }

    // Rows added at the bottom are empty; rows cut off are forgotten.
    void setRows(int count);
    // Keeps the first cells of every row; new cells are empty.
    void setCols(int count);

    // Callers check the row and column; these do not.
    QString text(int row, int col) const;
    // The same text written into out, whose storage is used again when no
    // other string shares it and it is large enough: a reader that asks for
    // cell after cell into one string makes no new string for each.
    void readText(int row, int col, QString& out) const;
    // Whether the cell holds exactly text; no text is made for the cell.
    bool equals(int row, int col, QStringView text) const;
    // The number of characters the cell holds.
    qsizetype length(int row, int col) const;
    // The cell's characters one byte each (Latin-1) into out, when every one
    // is below U+0100 (out is then used again as readText does); false, and
    // out untouched, for a cell of wider characters. A long text so takes
    // half the memory a QString of it would.
    bool readLatin1(int row, int col, QByteArray& out) const;
    // Whether the cell holds exactly the Latin-1 text latin1.
    bool equalsLatin1(int row, int col, QByteArrayView latin1) const;
    void setText(int row, int col, QStringView text);
    // Appends the cell's text to out: no text is made for the cell alone.
    void appendText(int row, int col, QString& out) const;
    // The same in UTF-8; true when the text holds a control character (below
    // U+0020, or U+007F to U+009F).
    bool appendUtf8(int row, int col, std::string& out) const;
    // Every cell of the row so, separator between them; true when any holds
    // a control character.
    bool appendRowUtf8(int row, char separator, std::string& out) const;

    // Adds a row at the bottom from its cells in order: begin, then one call
    // of add per column, then end. Cheaper than setRows and setText.
    void beginRow();
    void add(QStringView text);
    // Text known to hold only characters below U+0100, one byte each.
    void addLatin1(const char* text, std::size_t size);
    void endRow();

    // For a table whose rows were only ever added whole (beginRow ... endRow),
    // read in order and not needed again: lets go of the blocks holding only
    // rows before row, whose cells then read as empty. Does nothing for a
    // table changed in any other way.
    void releaseRowsBefore(int row);

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
        int rowsEnd = 0; // one past the last row added whole into it
    };
    // Where a row's cells start: block index in the high half, offset in the
    // low half; NoBytes for a row whose cells are all empty.
    using Address = std::uint64_t;
    static constexpr Address NoBytes = ~Address(0);

    const char* rowStart(int row) const;
    // Where the cell's bytes start; null in a row never written.
    const char* cellAt(int row, int col) const;
    // The encoded length of the cells [from, to) of a row starting at p.
    static std::size_t span(const char* p, int from, int to);
    // Room for size bytes at the end of the newest block; returns where.
    char* reserve(std::size_t size, Address& address);
    void compactIfWasteful();
    void rebuild(int cols);

    static std::size_t encodedSize(QStringView text, bool wide);
    static char* encode(char* out, QStringView text, bool wide);
    static char* encodeLatin1(char* out, const char* text, std::size_t size);
    static bool isWide(QStringView text);
    static std::size_t encodedEmptyCells(int count) { return std::size_t(count); }

    // Where the cell last reached starts, from its row's start: reading or
    // writing a row's cells in order then costs one step a cell.
    struct Place {
        int row = -1;
        int col = 0;
        std::size_t offset = 0;
    };
    // The start of a cell, from its row's start p.
    std::size_t cellOffset(const char* p, int row, int col) const;
    void forget() const { place_ = Place(); }

    int cols_ = 0;
    std::vector<Address> rows_;
    mutable Place place_;
    // The row whose bytes end the newest block, or -1.
    int tailRow_ = -1;
    // Whether rows were only added whole, so that blocks hold rows in order.
    bool addedWholeOnly_ = true;
    std::size_t releasedBlocks_ = 0;
    std::vector<Block> blocks_;
    std::size_t inUse_ = 0;  // bytes of live rows
    std::size_t wasted_ = 0; // bytes of rows moved away or forgotten
    // The row being added by beginRow/add/endRow.
    char* growPending(std::size_t size);
    std::unique_ptr<char[]> pending_;
    std::size_t pendingSize_ = 0;
    std::size_t pendingRoom_ = 0;
    int pendingCells_ = -1;
};

} // namespace fyear
