/*
 * Keeps a list of records with named fields in an SQLite table, one TEXT column per field. open()
 * chooses between creating the file, opening it for writing, and only reading it. Reading walks a
 * snapshot of row ids in rowid order, so record k is the k-th row, and values are fetched in
 * blocks of 512 rows. Deletions are only marked until purge() removes them in one transaction.
 * This connection's own writes throw away the snapshot; other connections' writes are noticed
 * through data_version.
 */
#include "platform/record_file/record_file.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace record_file {

namespace {

// Waiting this long for another program's lock keeps the window responsive.
constexpr int kBusyTimeoutMs = 1000;

// Quotes an identifier for SQL by doubling each double quote: a"b becomes "a""b".
std::string sqlName(const std::string& identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Owns one prepared statement and finalizes it. When preparing fails the handle stays null: step()
// returns SQLITE_MISUSE and bind() does nothing.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (db) sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }
    void bind(int index, const std::string& text) {
        if (m_stmt)
            sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) {
        if (m_stmt) sqlite3_bind_int64(m_stmt, index, value);
    }
    // Any stored value as text: SQLite renders numbers in decimal and hands blobs over
    // as their bytes; null is "".
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        if (!bytes) return {};
        return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Turns a path into an SQLite file URI opened as immutable, which reads without locks or shared
// memory. %, ? and # would end or escape the path inside a URI, so they are percent-escaped:
// /h/a?b.db gives file:/h/a%3Fb.db?immutable=1.
std::string immutableUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

// WAL mode keeps its -wal and -shm files beside the database, so writing needs the folder as well.
// A bare file name means the current folder.
bool directoryWritable(const std::string& path) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    return access(dir.c_str(), W_OK) == 0;
}

}  // namespace

RecordFile::~RecordFile() {
    close();
}

// Drops the connection and every cached row id, block and mark; the path and the layout stay.
void RecordFile::close() {
    sqlite3_finalize(m_selectRecord);
    m_selectRecord = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_state = State::Closed;
    m_rowIds.clear();
    m_rowIdsValid = false;
    m_dataVersion = -1;
    m_current = 0;
    m_currentValues.clear();
    m_block.clear();
    m_marked.clear();
}

bool RecordFile::openConnection(const std::string& name, int flags) {
    sqlite3_finalize(m_selectRecord);
    m_selectRecord = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    // NOMUTEX means the connection must be used from one thread at a time. sqlite3_open_v2 may
    // hand back a handle even when it fails, so that handle is closed here.
    if (sqlite3_open_v2(name.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    // Every statement on this connection waits up to a second for another program's lock before
    // failing with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return true;
}

bool RecordFile::open(const std::string& path, const RecordLayout& layout) {
    close();
    m_path = path;
    m_layout = layout;
    struct stat info {};
    bool ok;
    // With no file, one is created, but only when stat says it does not exist; any other stat
    // error fails the open.
    if (stat(path.c_str(), &info) != 0) {
        ok = errno == ENOENT && createNew();
    } else if (S_ISREG(info.st_mode) && info.st_size == 0) {
        // An empty file holds nothing to lose; SQLite itself takes it for an empty database.
        ok = createNew();
    } else {
        // A folder or a device is never opened. A regular file with content is probed first.
        ok = S_ISREG(info.st_mode) && probeExisting();
    }
    // Any failure leaves no connection and the state Unavailable.
    if (!ok) {
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_state = State::Unavailable;
    }
    return ok;
}

bool RecordFile::createNew() {
    if (!openConnection(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
    std::string columns;
    for (const auto& field : m_layout.fields) {
        if (!columns.empty()) columns += ", ";
        // Every field is stored as TEXT. The names are quoted, so any field name works.
        columns += sqlName(field) + " TEXT";
    }
    std::string create = "CREATE TABLE IF NOT EXISTS " + sqlName(m_layout.table) + " (" + columns + ")";
    // WAL and full synchronous are set before the table is made; a failure in any of the three
    // fails the open.
    if (!exec(m_db, "PRAGMA journal_mode=WAL") || !exec(m_db, "PRAGMA synchronous=FULL") ||
        !exec(m_db, create.c_str())) {
        return false;
    }
    m_state = State::Writable;
    return true;
}

// Reads the file without any write first: a damaged database, another file format or a
// database without our table must come through this with its bytes untouched.
bool RecordFile::probeExisting() {
    // Decided before opening: writing needs both the file and its folder to be writable.
    const bool writable = access(m_path.c_str(), W_OK) == 0 && directoryWritable(m_path);
    if (!openForReading()) return false;
    m_state = State::ReadOnly;
    // Without write access the file stays read-only, as the read found it.
    if (!writable) return true;

    // Reopened read-write only after the read check passed, so a file that failed that check never
    // sees a write.
    if (openConnection(m_path, SQLITE_OPEN_READWRITE) && exec(m_db, "PRAGMA journal_mode=WAL") &&
        exec(m_db, "PRAGMA synchronous=FULL") && holdsLayout()) {
        m_state = State::Writable;
        return true;
    }
    // Locked, or the disk is full: keep showing what it holds, the way that could read it.
    return openForReading();
}

// A readable history is always listed, even where nothing can be written. Tried in turn:
// - the ordinary way, which needs the shared-memory index ("-shm") of a WAL file;
// - where "-shm" cannot be made (a read-only folder, a full disk) but the file may be written:
//   the index kept in this connection's memory (exclusive locking), which still reads what a
//   run that ended without closing left in the "-wal" log;
// - the file read as immutable, which needs nothing at all.
// A file another program holds locked is not read around its lock.
bool RecordFile::openForReading() {
    if (openConnection(m_path, SQLITE_OPEN_READONLY) && holdsLayout()) return true;
    // The error of the last connection tried. No handle at all counts as cannot-open.
    const int error = m_db ? sqlite3_errcode(m_db) : SQLITE_CANTOPEN;
    if (error == SQLITE_BUSY || error == SQLITE_LOCKED) return false;
    // Exclusive locking keeps the WAL index in this connection's memory instead of in a -shm file.
    if (access(m_path.c_str(), W_OK) == 0 && openConnection(m_path, SQLITE_OPEN_READWRITE) &&
        exec(m_db, "PRAGMA locking_mode=EXCLUSIVE") && holdsLayout())
        return true;
    return openConnection(immutableUri(m_path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) && holdsLayout();
}

bool RecordFile::holdsLayout() {
    {
        // quick_check answers one row "ok" for a sound file. Anything else, or no answer at all,
        // rejects the file.
        Statement check(m_db, "PRAGMA quick_check");
        if (check.step() != SQLITE_ROW || check.text(0) != "ok") return false;
    }
    std::vector<std::string> columns;
    {
        // Column 1 of table_info is the column name. A missing table gives no rows, so every field
        // then counts as missing.
        Statement info(m_db, "PRAGMA table_info(" + sqlName(m_layout.table) + ")");
        while (info.step() == SQLITE_ROW) columns.push_back(info.text(1));
    }
    for (const auto& field : m_layout.fields) {
        // Extra columns are allowed, but each field of the layout must be a column.
        if (std::find(columns.begin(), columns.end(), field) == columns.end()) return false;
    }
    return true;
}

bool RecordFile::refreshRowIds() {
    if (!m_db) {
        m_rowIds.clear();
        return false;
    }
    std::int64_t version = -1;
    {
        Statement pragma(m_db, "PRAGMA data_version");
        if (pragma.step() == SQLITE_ROW) version = pragma.integer(0);
    }
    // With an unchanged version the row ids and the cached block are kept.
    if (m_rowIdsValid && version == m_dataVersion) return true;
    m_rowIds.clear();
    m_block.clear();
    Statement select(m_db, "SELECT rowid FROM " + sqlName(m_layout.table) + " ORDER BY rowid");
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) m_rowIds.push_back(select.integer(0));
    // A read that stops early leaves no snapshot rather than a partial one.
    if (rc != SQLITE_DONE) {
        m_rowIds.clear();
        m_rowIdsValid = false;
        return false;
    }
    m_dataVersion = version;
    m_rowIdsValid = true;
    return true;
}

std::int64_t RecordFile::recordCount() {
    // Takes a fresh snapshot, so the count and the record numbers used next agree.
    refreshRowIds();
    return static_cast<std::int64_t>(m_rowIds.size());
}

std::int64_t RecordFile::currentRowId() const {
    // Record numbers are 1-based positions in the snapshot; 0 means there is no current record.
    if (m_current < 1 || m_current > static_cast<std::int64_t>(m_rowIds.size())) return 0;
    return m_rowIds[static_cast<size_t>(m_current - 1)];
}

bool RecordFile::go(std::int64_t k) {
    // Cleared first, so a failed move leaves no current record and every field reads empty.
    m_current = 0;
    m_currentValues.assign(m_layout.fields.size(), std::string());
    // A snapshot taken by recordCount() serves a whole pass over the records.
    if (!m_rowIdsValid) refreshRowIds();
    if (k < 1 || k > static_cast<std::int64_t>(m_rowIds.size())) return false;
    m_current = k;
    if (k < m_blockFirst || k >= m_blockFirst + static_cast<std::int64_t>(m_block.size())) loadBlock(k);
    // Checked again because loadBlock may fail to prepare its statement and leave the block empty;
    // the record is then current but its fields read empty.
    if (k >= m_blockFirst && k < m_blockFirst + static_cast<std::int64_t>(m_block.size())) {
        m_currentValues = m_block[static_cast<size_t>(k - m_blockFirst)];
    }
    return true;
}

// Each statement outside a transaction takes and drops the file's read lock, which costs
// more than reading a record; a pass over the records therefore reads them a block at a time.
void RecordFile::loadBlock(std::int64_t k) {
    // With 1000 records and k=600: last = min(1111, 1000) = 1000, so the block holds records 600
    // to 1000 in 401 slots.
    constexpr std::int64_t kBlockRecords = 512;
    m_block.clear();
    m_blockFirst = k;
    const std::int64_t last =
        std::min<std::int64_t>(k + kBlockRecords - 1, static_cast<std::int64_t>(m_rowIds.size()));
    // Prepared once and kept until the connection closes; the persistent flag tells SQLite the
    // statement will be reused many times.
    if (!m_selectRecord) {
        std::string sql = "SELECT rowid";
        for (const auto& field : m_layout.fields) sql += ", " + sqlName(field);
        sql += " FROM " + sqlName(m_layout.table) + " WHERE rowid BETWEEN ? AND ? ORDER BY rowid";
        sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_selectRecord, nullptr);
        if (!m_selectRecord) return;
    }
    m_block.assign(static_cast<size_t>(last - k + 1), std::vector<std::string>(m_layout.fields.size()));
    sqlite3_bind_int64(m_selectRecord, 1, m_rowIds[static_cast<size_t>(k - 1)]);
    // The range is bounded by row ids, which may have gaps; the rows are matched to the slots
    // below.
    sqlite3_bind_int64(m_selectRecord, 2, m_rowIds[static_cast<size_t>(last - 1)]);
    // Rows gone since the record numbers were taken read as empty records.
    size_t slot = 0;
    while (sqlite3_step(m_selectRecord) == SQLITE_ROW) {
        const std::int64_t rowId = sqlite3_column_int64(m_selectRecord, 0);
        while (slot < m_block.size() && m_rowIds[static_cast<size_t>(k - 1) + slot] < rowId) ++slot;
        if (slot == m_block.size()) break;
        // A row id that is not in the snapshot, such as a row added since, is passed over.
        if (m_rowIds[static_cast<size_t>(k - 1) + slot] != rowId) continue;
        for (size_t i = 0; i < m_layout.fields.size(); ++i) {
            const int column = static_cast<int>(i + 1);
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_selectRecord, column));
            if (bytes)
                m_block[slot][i].assign(bytes,
                                        static_cast<size_t>(sqlite3_column_bytes(m_selectRecord, column)));
        }
    }
    // Reset so the next block can bind new bounds.
    sqlite3_reset(m_selectRecord);
}

bool RecordFile::goFirst() {
    // Starting a pass takes a fresh snapshot, so it sees what others wrote in the meantime.
    refreshRowIds();
    return go(1);
}

int RecordFile::fieldIndex(const std::string& name) const {
    auto it = std::find(m_layout.fields.begin(), m_layout.fields.end(), name);
    return it == m_layout.fields.end() ? -1 : static_cast<int>(it - m_layout.fields.begin());
}

std::string RecordFile::field(const std::string& name) {
    // An unknown field, or no current record, reads as an empty string.
    int index = fieldIndex(name);
    if (m_current == 0 || index < 0 || static_cast<size_t>(index) >= m_currentValues.size()) return {};
    return m_currentValues[static_cast<size_t>(index)];
}

bool RecordFile::findForward(const std::string& fieldName, const std::string& value) {
    // The search includes the current record and runs toward higher row ids.
    std::int64_t from = currentRowId();
    // Cleared before searching, so a failed search leaves no current record.
    m_current = 0;
    if (from == 0 || fieldIndex(fieldName) < 0) return false;
    // Compared as the field reads (field()), so a number or blob matches its own text.
    Statement select(m_db, "SELECT rowid FROM " + sqlName(m_layout.table) +
                               " WHERE rowid >= ? AND COALESCE(CAST(" + sqlName(fieldName) +
                               " AS TEXT), '') = ? ORDER BY rowid LIMIT 1");
    select.bind(1, from);
    select.bind(2, value);
    if (select.step() != SQLITE_ROW) return false;
    std::int64_t rowId = select.integer(0);
    // The row found must be mapped to its record number. A row that is not in the refreshed
    // snapshot counts as not found.
    refreshRowIds();
    auto it = std::lower_bound(m_rowIds.begin(), m_rowIds.end(), rowId);
    if (it == m_rowIds.end() || *it != rowId) return false;
    return go(it - m_rowIds.begin() + 1);
}

// Only remembered: a set keeps a record marked twice as one deletion, and nothing is written until
// purge().
bool RecordFile::markDeleted() {
    std::int64_t rowId = currentRowId();
    if (rowId == 0) return false;
    m_marked.insert(rowId);
    return true;
}

bool RecordFile::purge() {
    m_current = 0;
    if (m_marked.empty()) return true;
    // Marks on a file that cannot be written are dropped, and the purge reports failure.
    if (m_state != State::Writable) {
        m_marked.clear();
        return false;
    }
    // IMMEDIATE takes the write lock at the start, so the deletes cannot meet another writer
    // halfway through.
    bool ok = exec(m_db, "BEGIN IMMEDIATE");
    if (ok) {
        Statement remove(m_db, "DELETE FROM " + sqlName(m_layout.table) + " WHERE rowid = ?");
        for (std::int64_t rowId : m_marked) {
            remove.bind(1, rowId);
            ok = ok && remove.step() == SQLITE_DONE;
            sqlite3_reset(remove.get());
        }
    }
    // Committed only when every delete succeeded; otherwise everything is rolled back and the file
    // keeps all its rows.
    ok = ok && exec(m_db, "COMMIT");
    if (!ok) exec(m_db, "ROLLBACK");
    m_marked.clear();
    // This connection's own writes leave data_version unchanged, so the snapshot is thrown away
    // here by hand.
    m_rowIdsValid = false;
    return ok;
}

// For fields a and b in table t this gives: INSERT INTO "t" ("a", "b") VALUES (?, ?).
std::string RecordFile::insertSql() const {
    std::string columns, placeholders;
    for (const auto& field : m_layout.fields) {
        if (!columns.empty()) {
            columns += ", ";
            placeholders += ", ";
        }
        columns += sqlName(field);
        placeholders += "?";
    }
    return "INSERT INTO " + sqlName(m_layout.table) + " (" + columns + ") VALUES (" + placeholders + ")";
}

bool RecordFile::insert(sqlite3_stmt* statement, const std::vector<std::string>& values) {
    for (size_t i = 0; i < m_layout.fields.size(); ++i) {
        // Values missing at the end are stored as empty text; extra values are ignored.
        const std::string& value = i < values.size() ? values[i] : std::string();
        sqlite3_bind_text(statement, static_cast<int>(i + 1), value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    const bool ok = sqlite3_step(statement) == SQLITE_DONE;
    // Reset so the same statement can take the next record.
    sqlite3_reset(statement);
    return ok;
}

bool RecordFile::append(const std::vector<std::string>& values) {
    // A layout without fields has nothing to insert, so it is refused.
    if (m_state != State::Writable || m_layout.fields.empty()) return false;
    Statement statement(m_db, insertSql());
    const bool ok = statement.ok() && insert(statement.get(), values);
    m_rowIdsValid = false;
    return ok;
}

bool RecordFile::appendAll(const std::vector<std::vector<std::string>>& records) {
    if (m_state != State::Writable || m_layout.fields.empty()) return false;
    if (records.empty()) return true;
    // One transaction covers the whole list, so either every record is added or none is.
    bool ok = exec(m_db, "BEGIN IMMEDIATE");
    if (ok) {
        Statement statement(m_db, insertSql());
        ok = statement.ok();
        for (const auto& values : records) {
            if (!ok) break;
            ok = insert(statement.get(), values);
        }
    }
    ok = ok && exec(m_db, "COMMIT");
    if (!ok) exec(m_db, "ROLLBACK");
    m_rowIdsValid = false;
    return ok;
}

}  // namespace record_file
