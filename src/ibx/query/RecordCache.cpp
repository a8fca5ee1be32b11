/*
 * Packs fetched rows into chunked byte buffers and turns single values back into text. Reset fixes
 * the row layout; then BeginRow, the setters and EndRow add a row, and AbandonRow drops one that
 * failed. Readers locate a row with RowData and a value in it through the column's slot. Positions
 * are kept as offsets, not pointers, because a buffer may move when it grows.
 */
#include "ibx/query/RecordCache.h"

#include "ibx/query/ValueText.h"

#include <cassert>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ibx {

namespace {

// The offset counts from the row and not from the buffer, so 32 bits are enough however large the
// chunk grows.
struct BytesSlot {
    std::uint32_t offset;   // from the row's start
    std::uint32_t length;
};

} // namespace

std::size_t SlotSize(FieldKind kind) noexcept
{
    switch (kind) {
    case FieldKind::FixedText:
    case FieldKind::VarText:
    case FieldKind::Blob:
        return sizeof(BytesSlot);
    case FieldKind::Short:
        return 2;
    case FieldKind::Long:
    case FieldKind::Float:
    case FieldKind::Date:
    case FieldKind::Time:
        return 4;
    case FieldKind::Int64:
    case FieldKind::Double:
    case FieldKind::Timestamp:
        return 8;
    case FieldKind::Boolean:
        return 1;
    case FieldKind::Null:
        return 0;
    }
    return 0;
}

// Short, VarText and Double columns give one bitmap byte, slots at 1, 3 and 11, and 19 fixed
// bytes. Slots are not aligned, which is why values are moved with memcpy. Old rows have to go
// first, as the new layout could not read them.
void RecordCache::Reset(std::vector<ColumnLayout> columns, int chunkRows)
{
    Clear();
    columns_ = std::move(columns);
    chunkRows_ = chunkRows > 0 ? chunkRows : 1000;
    nullBytes_ = (columns_.size() + 7) / 8;
    std::size_t offset = nullBytes_;
    for (ColumnLayout& column : columns_) {
        column.slot = static_cast<std::uint32_t>(offset);
        offset += SlotSize(column.kind);
    }
    fixedSize_ = offset;
}

std::size_t RecordCache::UsedBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const Chunk& chunk : chunks_)
        bytes += chunk.bytes.size() + chunk.starts.size() * sizeof(std::size_t);
    return bytes;
}

void RecordCache::Clear() noexcept
{
    chunks_.clear();
    chunks_.shrink_to_fit();
    count_ = 0;
    writing_ = false;
}

char* RecordCache::OpenRow()
{
    Chunk& chunk = chunks_.back();
    return chunk.bytes.data() + chunk.starts.back();
}

void RecordCache::BeginRow()
{
    assert(!writing_);
    if (chunks_.empty() || chunks_.back().starts.size() == static_cast<std::size_t>(chunkRows_)) {
        Chunk chunk;
        chunk.starts.reserve(static_cast<std::size_t>(chunkRows_));
        chunk.bytes.reserve(fixedSize_ * static_cast<std::size_t>(chunkRows_));
        chunks_.push_back(std::move(chunk));
    }
    Chunk& chunk = chunks_.back();
    chunk.starts.push_back(chunk.bytes.size());
    // The zero fill matters: it starts the row with no null bits set, and a text slot that is
    // never written reads as empty. Only fixed parts were reserved, so texts may make the buffer
    // reallocate.
    chunk.bytes.resize(chunk.bytes.size() + fixedSize_, 0);
    writing_ = true;
}

// Column 10 is bit 2 of byte 1. The column's slot stays zero.
void RecordCache::SetNull(int column)
{
    char* row = OpenRow();
    row[column / 8] = static_cast<char>(row[column / 8] | (1 << (column % 8)));
}

void RecordCache::SetFixed(int column, const void* data, std::size_t size)
{
    const ColumnLayout& layout = Column(column);
    assert(size == SlotSize(layout.kind));
    std::memcpy(OpenRow() + layout.slot, data, size);
}

// Points the slot at the row's current end with length 0, then leaves the copying to AppendBytes.
void RecordCache::SetBytes(int column, const char* data, std::size_t size)
{
    Chunk& chunk = chunks_.back();
    const std::size_t start = chunk.starts.back();
    const BytesSlot slot{static_cast<std::uint32_t>(chunk.bytes.size() - start), 0};
    std::memcpy(chunk.bytes.data() + start + Column(column).slot, &slot, sizeof slot);
    AppendBytes(column, data, size);
}

// Bytes land at the row's end, so only the column set last can grow; the length of an earlier one
// would run into foreign bytes. The slot is written back before the insert, which may move the
// buffer and invalidate slotAt.
void RecordCache::AppendBytes(int column, const char* data, std::size_t size)
{
    Chunk& chunk = chunks_.back();
    const std::size_t start = chunk.starts.back();
    char* slotAt = chunk.bytes.data() + start + Column(column).slot;
    BytesSlot slot;
    std::memcpy(&slot, slotAt, sizeof slot);
    // Subtracting from the maximum keeps the first test from overflowing. The second bounds the
    // whole row, so that offsets of later columns fit as well.
    if (size > std::numeric_limits<std::uint32_t>::max() - slot.length
        || chunk.bytes.size() - start + size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("row larger than 4 GB");
    slot.length += static_cast<std::uint32_t>(size);
    std::memcpy(slotAt, &slot, sizeof slot);
    chunk.bytes.insert(chunk.bytes.end(), data, data + size);
}

void RecordCache::EndRow()
{
    assert(writing_);
    writing_ = false;
    ++count_;
}

// Cuts the chunk back to where the row began; count_ was never raised for it. Without an open row
// nothing happens, so a second call does no harm.
void RecordCache::AbandonRow() noexcept
{
    if (!writing_)
        return;
    Chunk& chunk = chunks_.back();
    chunk.bytes.resize(chunk.starts.back());
    chunk.starts.pop_back();
    writing_ = false;
}

// Works because every chunk but the last is full: with 1000 rows per chunk, row 2500 is entry 500
// of chunk 2. The caller has to keep row within Count().
const char* RecordCache::RowData(int row) const
{
    const auto index = static_cast<std::size_t>(row);
    const auto per = static_cast<std::size_t>(chunkRows_);
    const Chunk& chunk = chunks_[index / per];
    return chunk.bytes.data() + chunk.starts[index % per];
}

template <typename T>
T RecordCache::Read(const char* row, int column) const
{
    T value;
    std::memcpy(&value, row + Column(column).slot, sizeof value);
    return value;
}

bool RecordCache::IsNull(int row, int column) const
{
    return (RowData(row)[column / 8] >> (column % 8)) & 1;
}

// The view points into the chunk itself, so use it before the cache is written to or cleared.
std::string_view RecordCache::Bytes(int row, int column) const
{
    const FieldKind kind = Column(column).kind;
    if (kind != FieldKind::FixedText && kind != FieldKind::VarText && kind != FieldKind::Blob)
        return {};
    const char* data = RowData(row);
    const auto slot = Read<BytesSlot>(data, column);
    return {data + slot.offset, slot.length};
}

void RecordCache::AppendText(std::string& out, int row, int column) const
{
    if (IsNull(row, column))
        return;
    const char* data = RowData(row);
    const ColumnLayout& layout = Column(column);
    switch (layout.kind) {
    case FieldKind::FixedText:
    case FieldKind::VarText:
    case FieldKind::Blob:
        out.append(Bytes(row, column));
        break;
    case FieldKind::Short:
        valuetext::AppendScaled(out, Read<std::int16_t>(data, column), layout.scale);
        break;
    case FieldKind::Long:
        valuetext::AppendScaled(out, Read<std::int32_t>(data, column), layout.scale);
        break;
    case FieldKind::Int64:
        valuetext::AppendScaled(out, Read<std::int64_t>(data, column), layout.scale);
        break;
    case FieldKind::Float:
        valuetext::AppendFloat(out, Read<float>(data, column));
        break;
    case FieldKind::Double:
        valuetext::AppendDouble(out, Read<double>(data, column));
        break;
    case FieldKind::Timestamp: {
        // ISC_TIMESTAMP: the day number, then the time of day.
        std::int32_t day;
        std::uint32_t time;
        std::memcpy(&day, data + layout.slot, 4);
        std::memcpy(&time, data + layout.slot + 4, 4);
        valuetext::AppendTimestamp(out, day, time);
        break;
    }
    case FieldKind::Date:
        valuetext::AppendDate(out, Read<std::int32_t>(data, column));
        break;
    case FieldKind::Time:
        valuetext::AppendTime(out, Read<std::uint32_t>(data, column));
        break;
    case FieldKind::Boolean:
        out += Read<std::uint8_t>(data, column) != 0 ? "TRUE" : "FALSE";
        break;
    case FieldKind::Null:
        break;
    }
}

// Only Double and Float columns can give false; a null appends nothing and counts as success.
bool RecordCache::AppendServerText(std::string& out, int row, int column) const
{
    if (!IsNull(row, column)) {
        // A dialect-1 NUMERIC kept as a double keeps all its bits too, whatever its scale.
        const char* data = RowData(row);
        if (Column(column).kind == FieldKind::Double)
            return valuetext::AppendServerDouble(out, Read<double>(data, column));
        if (Column(column).kind == FieldKind::Float)
            return valuetext::AppendServerFloat(out, Read<float>(data, column));
    }
    AppendText(out, row, column);
    return true;
}

} // namespace ibx
