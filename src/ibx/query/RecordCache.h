#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ibx {

// How a column's value is kept and turned into text.
enum class FieldKind {
    FixedText,   // CHAR: all declared bytes
    VarText,     // VARCHAR
    Short,       // SMALLINT, possibly scaled
    Long,        // INTEGER, possibly scaled
    Int64,       // BIGINT, possibly scaled
    Float,
    Double,      // also dialect-1 NUMERIC of high precision
    Timestamp,
    Date,
    Time,
    Blob,        // whole content
    Boolean,
    Null,        // a column that is always null
};

struct ColumnLayout {
    FieldKind kind = FieldKind::Null;
    int scale = 0;       // as the server describes it: 0 or negative
    int subType = 0;     // blob sub-type: 1 for text
    int length = 0;      // declared bytes of text columns
    std::uint32_t slot = 0;   // offset of the value's slot in a row
};

// The rows fetched so far, until the query closes. Rows are packed into one byte
// buffer per chunk of chunkRows rows: a null bitmap, a fixed slot per column (the
// raw number, or offset and length of bytes), then the bytes of texts and blobs.
class RecordCache {
public:
    // Drops every row and takes a new column set; room for chunkRows rows
    // (1000 when chunkRows is zero or less).
    void Reset(std::vector<ColumnLayout> columns, int chunkRows);
    void Clear() noexcept;

    int Count() const noexcept { return count_; }
    // Rows the cache has room for before it grows again.
    std::size_t Capacity() const noexcept { return chunks_.size() * static_cast<std::size_t>(chunkRows_); }
    int ColumnCount() const noexcept { return static_cast<int>(columns_.size()); }
    const ColumnLayout& Column(int column) const { return columns_[static_cast<std::size_t>(column)]; }
    // Bytes the rows take: their packed bytes and where each row starts.
    std::size_t UsedBytes() const noexcept;

    // Writing one row at the end; a row counts only after EndRow().
    void BeginRow();
    void SetNull(int column);
    void SetFixed(int column, const void* data, std::size_t size);
    void SetBytes(int column, const char* data, std::size_t size);
    // Appends to the bytes of the column given last to SetBytes (blob segments).
    void AppendBytes(int column, const char* data, std::size_t size);
    void EndRow();
    void AbandonRow() noexcept;

    bool IsNull(int row, int column) const;
    // Bytes of text and blob columns; empty for others.
    std::string_view Bytes(int row, int column) const;
    // The value as text (empty for null).
    void AppendText(std::string& out, int row, int column) const;
    // The same, but a floating-point value as the text this server reads back to the
    // very same bits; false, with out unchanged, when there is none.
    bool AppendServerText(std::string& out, int row, int column) const;

private:
    struct Chunk {
        std::vector<char> bytes;
        std::vector<std::size_t> starts;
    };
    const char* RowData(int row) const;
    char* OpenRow();
    template <typename T> T Read(const char* row, int column) const;

    std::vector<ColumnLayout> columns_;
    std::size_t fixedSize_ = 0;
    std::size_t nullBytes_ = 0;
    int chunkRows_ = 1000;
    std::vector<Chunk> chunks_;
    int count_ = 0;
    bool writing_ = false;
};

// Size of a column's slot in a row.
std::size_t SlotSize(FieldKind kind) noexcept;

} // namespace ibx
