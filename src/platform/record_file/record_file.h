#pragma once
// A small record file: one table of named text fields in an SQLite database, seen as
// records numbered from 1 in the order they were appended, with one current record
// and deletion in two stages (mark, then purge). Values are UTF-8 text as stored.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace record_file {

struct RecordLayout {
    std::string table;                // the one table of the file
    std::vector<std::string> fields;  // its text columns, in order
};

class RecordFile {
public:
    enum class State {
        Closed,       // nothing opened yet
        Writable,     // a readable file of this layout; appends allowed
        ReadOnly,     // a readable file of this layout that cannot be written
        Unavailable,  // the file exists but is not a readable file of this layout; left untouched
    };

    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens the file at path. A missing (or empty) file is created with the layout's
    // table. An existing file is first probed read-only; a file that is not a sound
    // database holding the layout's table is never written to. Returns true when the
    // records can be read.
    bool open(const std::string& path, const RecordLayout& layout);
    void close();
    State state() const { return m_state; }
    const std::string& path() const { return m_path; }

    std::int64_t recordCount();
    // Makes record k (from 1) current; false and no current record when k is out of range.
    bool go(std::int64_t k);
    bool goFirst();
    // Number of the current record, 0 when none.
    std::int64_t current() const { return m_current; }
    // A field of the current record as text: numbers in their decimal form, a blob as its
    // bytes, a null or a missing record or field as "".
    std::string field(const std::string& name);
    // From the current record on, finds the first record whose field equals value (bytes,
    // exactly) and makes it current; false and no current record when none does.
    bool findForward(const std::string& fieldName, const std::string& value);
    // Marks the current record for deletion by the next purge.
    bool markDeleted();
    // Removes the marked records from the file; the current record is then none.
    bool purge();
    // Appends a record given its values in field order (missing values are "").
    bool append(const std::vector<std::string>& values);
    // Appends the records in one transaction, so one sync covers them all: all or none.
    bool appendAll(const std::vector<std::vector<std::string>>& records);

private:
    bool probeExisting();
    bool openForReading();
    bool createNew();
    bool openConnection(const std::string& name, int flags);
    bool holdsLayout();
    bool refreshRowIds();
    void loadBlock(std::int64_t k);
    std::int64_t currentRowId() const;
    int fieldIndex(const std::string& name) const;
    std::string insertSql() const;
    bool insert(sqlite3_stmt* statement, const std::vector<std::string>& values);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_selectRecord = nullptr;  // prepared once per connection for loadBlock()
    State m_state = State::Closed;
    std::string m_path;
    RecordLayout m_layout;
    std::vector<std::int64_t> m_rowIds;  // record k is m_rowIds[k - 1]
    std::int64_t m_dataVersion = -1;     // of the snapshot in m_rowIds
    bool m_rowIdsValid = false;
    std::int64_t m_current = 0;
    std::vector<std::string> m_currentValues;
    std::int64_t m_blockFirst = 0;  // record number of m_block[0]
    std::vector<std::vector<std::string>> m_block;
    std::set<std::int64_t> m_marked;  // row ids
};

}  // namespace record_file
