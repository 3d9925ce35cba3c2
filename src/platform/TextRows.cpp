#include "platform/TextRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fyear {

namespace {

// Blocks grow with the table from a small first one, so a short table stays
// small, up to a size at which rows rarely straddle the end of one.
constexpr std::size_t FirstBlockSize = std::size_t(4) << 10;
constexpr std::size_t BlockSize = std::size_t(256) << 10;
// Moved-away rows are reclaimed once they take more than the live rows and
// more than this.
constexpr std::size_t WasteAllowance = std::size_t(1) << 20;

// The cell header: the length in characters, shifted left once, with the low
// bit set for two-byte characters; seven bits a byte, low bits first.
char* writeHeader(char* out, std::size_t length, bool wide)
{
    std::uint64_t value = (std::uint64_t(length) << 1) | (wide ? 1u : 0u);
    while (value >= 0x80) {
        *out++ = static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<char>(value);
    return out;
}

std::size_t headerSize(std::size_t length)
{
    std::uint64_t value = std::uint64_t(length) << 1;
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

struct Cell {
    const char* bytes;
    std::size_t length; // characters
    bool wide;
    const char* next;
};

Cell readCell(const char* p)
{
    std::uint64_t value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= std::uint64_t(byte & 0x7f) << shift;
        if (byte < 0x80)
            break;
        shift += 7;
    }
    const bool wide = (value & 1u) != 0;
    const std::size_t length = std::size_t(value >> 1);
    return {p, length, wide, p + (wide ? 2 * length : length)};
}

// The text of a cell of two-byte characters (unaligned in its block).
QString wideText(const Cell& cell)
{
    QString text(qsizetype(cell.length), Qt::Uninitialized);
    std::memcpy(text.data(), cell.bytes, 2 * cell.length);
    return text;
}

} // namespace

TextRows::TextRows(int cols) : cols_(std::max(0, cols)) {}

TextRows::TextRows(const TextRows& other)
    : cols_(other.cols_), rows_(other.rows_), addedWholeOnly_(other.addedWholeOnly_),
      releasedBlocks_(other.releasedBlocks_), inUse_(other.inUse_), wasted_(other.wasted_)
{
    blocks_.reserve(other.blocks_.size());
    for (const Block& from : other.blocks_) {
        Block block;
        // A copy is not written to in place beyond what is used.
        block.size = std::max<std::size_t>(from.used, 1);
        block.used = from.used;
        block.rowsEnd = from.rowsEnd;
        block.bytes = std::make_unique_for_overwrite<char[]>(block.size);
        if (from.used)
            std::memcpy(block.bytes.get(), from.bytes.get(), from.used);
        blocks_.push_back(std::move(block));
    }
}

TextRows& TextRows::operator=(const TextRows& other)
{
    if (this != &other)
        *this = TextRows(other);
    return *this;
}

bool TextRows::isWide(QStringView text)
{
    const char16_t* chars = text.utf16();
    const auto length = std::size_t(text.size());
    // Four characters at a time: any high byte set means one above U+00FF.
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, chars + i, sizeof four);
        if (four & 0xff00ff00ff00ff00ull)
            return true;
    }
    char16_t any = 0;
    for (; i < length; ++i)
        any |= chars[i];
    return any > 0xff;
}

std::size_t TextRows::encodedSize(QStringView text, bool wide)
{
    const auto length = std::size_t(text.size());
    return headerSize(length) + (wide ? 2 * length : length);
}

char* TextRows::encode(char* out, QStringView text, bool wide)
{
    const auto length = std::size_t(text.size());
    if (!wide) {
        out = writeHeader(out, length, false);
        // Through pointers that do not alias, so that the compiler may narrow
        // many characters at a time.
        const char16_t* __restrict from = text.utf16();
        char* __restrict to = out;
        for (std::size_t i = 0; i < length; ++i)
            to[i] = static_cast<char>(from[i]);
        return out + length;
    }
    out = writeHeader(out, length, true);
    std::memcpy(out, text.data(), 2 * length);
    return out + 2 * length;
}

char* TextRows::encodeLatin1(char* out, const char* text, std::size_t size)
{
    out = writeHeader(out, size, false);
    if (size)
        std::memcpy(out, text, size);
    return out + size;
}

std::size_t TextRows::span(const char* p, int from, int to)
{
    const char* start = p;
    for (int c = 0; c < from; ++c)
        start = readCell(start).next;
    const char* end = start;
    for (int c = from; c < to; ++c)
        end = readCell(end).next;
    return std::size_t(end - start);
}

const char* TextRows::rowStart(int row) const
{
    const Address address = rows_[std::size_t(row)];
    if (address == NoBytes)
        return nullptr;
    return blocks_[std::size_t(address >> 32)].bytes.get() + (address & 0xffffffffu);
}

char* TextRows::reserve(std::size_t size, Address& address)
{
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
        Block block;
        const std::size_t grown = blocks_.empty() ? FirstBlockSize : std::min(BlockSize, 2 * blocks_.back().size);
        block.size = std::max(grown, size);
        block.bytes = std::make_unique_for_overwrite<char[]>(block.size);
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    address = (Address(blocks_.size() - 1) << 32) | Address(block.used);
    char* out = block.bytes.get() + block.used;
    block.used += size;
    return out;
}

std::size_t TextRows::cellOffset(const char* p, int row, int col) const
{
    int c = 0;
    std::size_t offset = 0;
    if (place_.row == row && place_.col <= col) {
        c = place_.col;
        offset = place_.offset;
    }
    const char* at = p + offset;
    for (; c < col; ++c)
        at = readCell(at).next;
    offset = std::size_t(at - p);
    place_ = {row, col, offset};
    return offset;
}

const char* TextRows::cellAt(int row, int col) const
{
    const char* p = rowStart(row);
    return p ? p + cellOffset(p, row, col) : nullptr;
}

QString TextRows::text(int row, int col) const
{
    QString text;
    readText(row, col, text);
    return text;
}

void TextRows::readText(int row, int col, QString& out) const
{
    const char* at = cellAt(row, col);
    if (!at) {
        out = QString();
        return;
    }
    const Cell cell = readCell(at);
    if (cell.wide || cell.length == 0) {
        out = cell.wide ? wideText(cell) : QString::fromLatin1(cell.bytes, 0);
        return;
    }
    // A string of its own, exactly as long as the text: resizing a shared or
    // short one would make room for more than the text.
    if (out.isDetached() && out.capacity() >= qsizetype(cell.length))
        out.resize(qsizetype(cell.length));
    else
        out = QString(qsizetype(cell.length), Qt::Uninitialized);
    const auto* __restrict from = reinterpret_cast<const unsigned char*>(cell.bytes);
    auto* __restrict to = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = 0; i < cell.length; ++i)
        to[i] = from[i];
}

bool TextRows::equals(int row, int col, QStringView text) const
{
    const char* at = cellAt(row, col);
    if (!at)
        return text.isEmpty();
    const Cell cell = readCell(at);
    if (cell.length != std::size_t(text.size()))
        return false;
    if (cell.wide)
        return std::memcmp(cell.bytes, text.utf16(), 2 * cell.length) == 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(cell.bytes);
    const char16_t* chars = text.utf16();
    for (std::size_t i = 0; i < cell.length; ++i)
        if (chars[i] != bytes[i])
            return false;
    return true;
}

qsizetype TextRows::length(int row, int col) const
{
    const char* at = cellAt(row, col);
    return at ? qsizetype(readCell(at).length) : 0;
}

bool TextRows::readLatin1(int row, int col, QByteArray& out) const
{
    const char* at = cellAt(row, col);
    if (!at) {
        out = QByteArray();
        return true;
    }
    const Cell cell = readCell(at);
    if (cell.wide)
        return false;
    if (out.isDetached() && out.capacity() >= qsizetype(cell.length))
        out.resize(qsizetype(cell.length));
    else
        out = QByteArray(qsizetype(cell.length), Qt::Uninitialized);
    if (cell.length > 0)
        std::memcpy(out.data(), cell.bytes, cell.length);
    return true;
}

bool TextRows::equalsLatin1(int row, int col, QByteArrayView latin1) const
{
    const char* at = cellAt(row, col);
    if (!at)
        return latin1.isEmpty();
    const Cell cell = readCell(at);
    if (cell.length != std::size_t(latin1.size()))
        return false;
    if (!cell.wide)
        return cell.length == 0 || std::memcmp(cell.bytes, latin1.data(), cell.length) == 0;
    // A wide cell holds a character above U+00FF somewhere (or was written so).
    const auto* bytes = reinterpret_cast<const unsigned char*>(cell.bytes);
    for (std::size_t i = 0; i < cell.length; ++i) {
        char16_t c;
        std::memcpy(&c, bytes + 2 * i, 2);
        if (c != static_cast<unsigned char>(latin1[qsizetype(i)]))
            return false;
    }
    return true;
}

void TextRows::appendText(int row, int col, QString& out) const
{
    const char* at = cellAt(row, col);
    if (!at)
        return;
    const Cell cell = readCell(at);
    if (cell.wide)
        out += wideText(cell);
    else
        out.append(QLatin1StringView(cell.bytes, qsizetype(cell.length)));
}

namespace {

// Whether every byte is printable ASCII (0x20 to 0x7E); eight at a time.
bool isPrintableAscii(const char* text, std::size_t size)
{
    constexpr std::uint64_t high = 0x8080808080808080ull;
    constexpr std::uint64_t spaces = 0x2020202020202020ull;
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text + i, sizeof eight);
        // A byte from 0x80 up; below 0x20 (when none is from 0x80 up); 0x7F,
        // which one more carries into its high bit.
        if ((eight & high) | ((eight - spaces) & ~eight & high) | ((eight + ones) & high))
            return false;
    }
    for (; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte > 0x7e)
            return false;
    }
    return true;
}

// Room in out for a long cell and a little more, made before it is
// appended: out would otherwise double when the short text after it
// arrives, and hold the cell twice while it moves.
void reserveFor(const Cell& cell, std::string& out)
{
    constexpr std::size_t Long = std::size_t(64) << 10;
    if (cell.length > Long && out.capacity() - out.size() < cell.length + Long)
        out.reserve(out.size() + cell.length + Long);
}

// Appends a cell's text in UTF-8; true when it holds a control character.
bool appendCellUtf8(const Cell& cell, std::string& out)
{
    if (cell.wide) {
        const QString text = wideText(cell);
        const QByteArray utf8 = text.toUtf8();
        out.append(utf8.constData(), std::size_t(utf8.size()));
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
        });
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(cell.bytes);
    // Mostly printable ASCII, the same bytes in UTF-8: copied whole.
    if (isPrintableAscii(cell.bytes, cell.length)) {
        out.append(cell.bytes, cell.length);
        return false;
    }
    bool control = false;
    for (std::size_t i = 0; i < cell.length; ++i) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            control |= b < 0x20 || b == 0x7f;
            out.push_back(char(b));
        } else {
            control |= b <= 0x9f;
            out.push_back(char(0xc0 | (b >> 6)));
            out.push_back(char(0x80 | (b & 0x3f)));
        }
    }
    return control;
}

} // namespace

bool TextRows::appendUtf8(int row, int col, std::string& out) const
{
    const char* at = cellAt(row, col);
    if (!at)
        return false;
    const Cell cell = readCell(at);
    reserveFor(cell, out);
    return appendCellUtf8(cell, out);
}

bool TextRows::appendRowUtf8(int row, char separator, std::string& out) const
{
    const char* p = rowStart(row);
    bool control = false;
    for (int c = 0; c < cols_; ++c) {
        if (c > 0)
            out.push_back(separator);
        if (!p)
            continue;
        const Cell cell = readCell(p);
        reserveFor(cell, out);
        control |= appendCellUtf8(cell, out);
        p = cell.next;
    }
    return control;
}

void TextRows::setText(int row, int col, QStringView text)
{
    addedWholeOnly_ = false;
    const Address address = rows_[std::size_t(row)];
    const char* old = rowStart(row);
    const bool wide = isWide(text);
    const std::size_t cellSize = encodedSize(text, wide);

    if (!old) {
        // A row never written: empty cells around the new one.
        const std::size_t size = encodedEmptyCells(cols_ - 1) + cellSize;
        Address placed = 0;
        char* out = reserve(size, placed);
        std::memset(out, 0, std::size_t(col));
        out = encode(out + col, text, wide);
        std::memset(out, 0, std::size_t(cols_ - 1 - col));
        rows_[std::size_t(row)] = placed;
        tailRow_ = row;
        inUse_ += size;
        return;
    }

    const std::size_t prefix = cellOffset(old, row, col);
    const Cell current = readCell(old + prefix);
    const std::size_t oldCell = std::size_t(current.next - (old + prefix));
    const std::size_t blockIndex = std::size_t(address >> 32);
    const std::size_t offset = std::size_t(address & 0xffffffffu);
    // The row at the end of the newest block ends where the block's use does.
    const bool atTail = row == tailRow_ && blockIndex + 1 == blocks_.size();
    const std::size_t suffix = atTail ? blocks_.back().used - offset - prefix - oldCell
                                      : span(current.next, 0, cols_ - col - 1);
    const std::size_t oldSize = prefix + oldCell + suffix;
    const std::size_t newSize = prefix + cellSize + suffix;

    // The row at the end is rewritten in place when it still fits there.
    if (atTail && offset + newSize <= blocks_.back().size) {
        Block& block = blocks_.back();
        char* start = block.bytes.get() + offset;
        std::memmove(start + prefix + cellSize, start + prefix + oldCell, suffix);
        encode(start + prefix, text, wide);
        block.used = offset + newSize;
        inUse_ = inUse_ - oldSize + newSize;
        return;
    }

    // Elsewhere the row is written again at the end.
    std::vector<char> rewritten(newSize);
    std::memcpy(rewritten.data(), old, prefix);
    encode(rewritten.data() + prefix, text, wide);
    std::memcpy(rewritten.data() + prefix + cellSize, current.next, suffix);
    if (atTail)
        blocks_.back().used = offset; // the old bytes end the block: give them back
    else
        wasted_ += oldSize;
    Address placed = 0;
    char* out = reserve(newSize, placed);
    std::memcpy(out, rewritten.data(), newSize);
    rows_[std::size_t(row)] = placed;
    tailRow_ = row;
    inUse_ = inUse_ - oldSize + newSize;
    compactIfWasteful();
}

void TextRows::beginRow()
{
    pendingSize_ = 0;
    pendingCells_ = 0;
}

char* TextRows::growPending(std::size_t size)
{
    if (pendingSize_ + size > pendingRoom_) {
        // Doubled while small; past a megabyte, a megabyte more than needed,
        // so that a row holding a value of many megabytes does not grow
        // again, copied whole, when its short cells follow.
        constexpr std::size_t MiB = std::size_t(1) << 20;
        const std::size_t needed = pendingSize_ + size;
        const std::size_t room = std::max<std::size_t>(64, needed + std::min(std::max(pendingRoom_, needed), MiB));
        auto bytes = std::make_unique_for_overwrite<char[]>(room);
        if (pendingSize_)
            std::memcpy(bytes.get(), pending_.get(), pendingSize_);
        pending_ = std::move(bytes);
        pendingRoom_ = room;
    }
    char* out = pending_.get() + pendingSize_;
    pendingSize_ += size;
    return out;
}

void TextRows::add(QStringView text)
{
    const bool wide = isWide(text);
    encode(growPending(encodedSize(text, wide)), text, wide);
    ++pendingCells_;
}

void TextRows::addLatin1(const char* text, std::size_t size)
{
    encodeLatin1(growPending(headerSize(size) + size), text, size);
    ++pendingCells_;
}

void TextRows::endRow()
{
    // Missing cells are empty; extra ones are dropped.
    if (pendingCells_ < cols_) {
        std::memset(growPending(std::size_t(cols_ - pendingCells_)), 0, std::size_t(cols_ - pendingCells_));
        pendingCells_ = cols_;
    }
    std::size_t size = pendingSize_;
    if (pendingCells_ > cols_)
        size = span(pending_.get(), 0, cols_);
    Address placed = 0;
    if (size > BlockSize) {
        // A row larger than a block (a value of many megabytes) becomes a
        // block of its own as it stands: copying it would hold it twice.
        Block block;
        // Later rows go into a fresh block, not into its spare room.
        block.bytes = std::move(pending_);
        block.size = size;
        block.used = size;
        pendingRoom_ = 0;
        pendingSize_ = 0;
        blocks_.push_back(std::move(block));
        placed = Address(blocks_.size() - 1) << 32;
    } else {
        char* out = reserve(size, placed);
        if (size)
            std::memcpy(out, pending_.get(), size);
    }
    rows_.push_back(placed);
    blocks_.back().rowsEnd = rows();
    tailRow_ = rows() - 1;
    inUse_ += size;
    pendingCells_ = -1;
}

void TextRows::setRows(int count)
{
    count = std::max(0, count);
    if (count != rows())
        addedWholeOnly_ = false;
    if (count < rows()) {
        for (int r = count; r < rows(); ++r)
            if (const char* p = rowStart(r)) {
                const std::size_t size = span(p, 0, cols_);
                inUse_ -= size;
                wasted_ += size;
            }
    }
    rows_.resize(std::size_t(count), NoBytes);
    if (tailRow_ >= count)
        tailRow_ = -1;
    if (place_.row >= count)
        forget();
    if (inUse_ == 0) {
        // Nothing is left to keep: the blocks go at once.
        blocks_.clear();
        wasted_ = 0;
        return;
    }
    compactIfWasteful();
}

void TextRows::setCols(int count)
{
    count = std::max(0, count);
    if (count != cols_)
        rebuild(count);
}

void TextRows::compactIfWasteful()
{
    if (wasted_ > WasteAllowance && wasted_ > inUse_)
        rebuild(cols_);
}

void TextRows::rebuild(int cols)
{
    std::vector<Block> oldBlocks = std::move(blocks_);
    std::vector<Address> oldRows = std::move(rows_);
    const int oldCols = cols_;
    blocks_.clear();
    forget();
    tailRow_ = -1;
    addedWholeOnly_ = false;
    releasedBlocks_ = 0;
    rows_.assign(oldRows.size(), NoBytes);
    cols_ = cols;
    inUse_ = 0;
    wasted_ = 0;
    const int kept = std::min(cols, oldCols);
    for (std::size_t r = 0; r < oldRows.size(); ++r) {
        if (oldRows[r] == NoBytes)
            continue;
        const char* p = oldBlocks[std::size_t(oldRows[r] >> 32)].bytes.get() + (oldRows[r] & 0xffffffffu);
        const std::size_t keptSize = span(p, 0, kept);
        const std::size_t size = keptSize + encodedEmptyCells(cols - kept);
        Address placed = 0;
        char* out = reserve(size, placed);
        std::memcpy(out, p, keptSize);
        std::memset(out + keptSize, 0, size - keptSize);
        rows_[r] = placed;
        tailRow_ = int(r);
        inUse_ += size;
    }
}

void TextRows::releaseRowsBefore(int row)
{
    if (!addedWholeOnly_)
        return;
    // The newest block stays: rows are still added to it.
    while (releasedBlocks_ + 1 < blocks_.size() && blocks_[releasedBlocks_].rowsEnd <= row) {
        Block& block = blocks_[releasedBlocks_];
        const int first = releasedBlocks_ == 0 ? 0 : blocks_[releasedBlocks_ - 1].rowsEnd;
        for (int r = first; r < block.rowsEnd; ++r)
            rows_[std::size_t(r)] = NoBytes;
        inUse_ -= block.used;
        block.bytes.reset();
        block.size = 0;
        block.used = 0;
        ++releasedBlocks_;
    }
    if (place_.row >= 0 && rows_[std::size_t(place_.row)] == NoBytes)
        forget();
}

} // namespace fyear
