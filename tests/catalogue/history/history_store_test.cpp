/*
 * Tests for HistoryStore, which keeps a play history in an SQLite file as one table of two text
 * columns, and for historyPathFor, which decides where that file lives. Most tests open a store on
 * a fresh temporary path, append with AddHistoryRecord or addHistoryRecords, and read back through
 * records(). They also check the file directly with query and sql, which open a separate
 * connection. A file that cannot be opened as a history leaves the store Unavailable: appends then
 * leave the file untouched and deletes report false. Tests that change the environment, resource
 * limits or permissions, or that kill a process, do that work in a child process.
 */
#include "catalogue/history/history_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "app/config/data_folder.h"
#include "support/history_fixture.h"

using history::defaultHistoryPath;
using history::historyPathFor;
using history::HistoryStore;
using record_file::RecordFile;

using namespace history_test;

namespace {

// Collects the names in record order from records(). The test at 157 shows records() sees rows
// from another connection without reopening, so each call reflects the file at that moment.
std::vector<std::string> names(HistoryStore& store) {
    std::vector<std::string> out;
    for (const auto& record : store.records()) out.push_back(record.name);
    return out;
}

// Converts each name from GBK to UTF-8 and brackets it, so the result can be compared with UTF-8
// literals and an empty name stays visible. For example, {"A", ""} gives "[A][]".
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += "[" + web::gbkToUtf8(item) + "]";
    return out;
}

// Reads both columns in insertion order. query returns each row as "name|address", as the
// expectations below show.
const char* kTable = "SELECT \"您已观看过的电影\", \"网站\" FROM history ORDER BY rowid";

class HistoryStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Each fixture test starts from a path that does not yet exist, inside its own temporary
    // directory.
    std::string path = dir.file("bflb.edb");
};

// Opening a missing file creates it, leaves it writable and empty, and switches it to write-ahead
// logging.
TEST_F(HistoryStoreTest, FreshDirectoryGetsNewStoreWithTwoTextColumnsInWalMode) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(store.file().state(), RecordFile::State::Writable);
    EXPECT_TRUE(store.records().empty());
    // Each row is name|type|pk. A pk of 0 on both columns means neither is a key, which is why two
    // identical records can coexist (see the test at 81).
    EXPECT_EQ(query(path, "SELECT name, type, pk FROM pragma_table_info('history')"),
              (std::vector<std::string>{"您已观看过的电影|TEXT|0", "网站|TEXT|0"}));
    EXPECT_EQ(query(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(query(path, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"),
              std::vector<std::string>{"1"});
}

TEST_F(HistoryStoreTest, RecordsStandOldestFirstAndTextIsUtf8InTheFile) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    // Name and address go in as GBK. The file holds them as UTF-8 (70), records() hands them back
    // as GBK (66), and recordsAsStored returns the UTF-8 text as stored (71).
    store.AddHistoryRecord(gbk("霸王别姬.rmvb"), gbk("http://127.0.0.1/film/霸王别姬.rmvb"));
    store.AddHistoryRecord("B", "ftp://127.0.0.1/b.avi");
    store.AddHistoryRecord("C", "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567");

    auto records = store.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, gbk("霸王别姬.rmvb"));
    EXPECT_EQ(records[1].name, "B");
    EXPECT_EQ(records[1].address, "ftp://127.0.0.1/b.avi");
    EXPECT_EQ(records[2].name, "C");
    EXPECT_EQ(query(path, kTable)[0], "霸王别姬.rmvb|http://127.0.0.1/film/霸王别姬.rmvb");
    EXPECT_EQ(store.recordsAsStored()[0].name, "霸王别姬.rmvb");
    EXPECT_EQ(store.recordsAsStored()[0].address, "http://127.0.0.1/film/霸王别姬.rmvb");

    store.AddHistoryRecord("D", "http://127.0.0.1/d");
    // A second store opened on the same path after a fourth append reads all four in order, and
    // recordCount agrees.
    HistoryStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(joined(names(reopened)), "[霸王别姬.rmvb][B][C][D]");
    EXPECT_EQ(reopened.file().recordCount(), 4);
}

TEST_F(HistoryStoreTest, SameAddressPlayedTwiceGivesTwoRecords) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    store.AddHistoryRecord("a.mp4", "http://127.0.0.1/a.mp4");
    store.AddHistoryRecord("a.mp4", "http://127.0.0.1/a.mp4");
    EXPECT_EQ(query(path, kTable),
              (std::vector<std::string>{"a.mp4|http://127.0.0.1/a.mp4", "a.mp4|http://127.0.0.1/a.mp4"}));
}

TEST_F(HistoryStoreTest, DeleteRemovesOnlyTheFirstRecordWithExactlyThatName) {
    struct Case {
        std::vector<std::string> stored;
        std::string name;
        bool removed;
        std::string after;
    };
    // Matching is on exact bytes: case-sensitive, no prefix match, no trimming of spaces. An empty
    // name matches only a record whose name is empty, and only the first match in rowid order
    // goes. For example, deleting "A" from B,A,C,A removes the second row and leaves [B][C][A].
    const std::vector<Case> cases = {
        {{"A", "B", "A"}, "A", true, "[B][A]"},
        {{"B", "A", "C", "A"}, "A", true, "[B][C][A]"},
        {{"A", "B", "A"}, "C", false, "[A][B][A]"},
        {{"A", "B"}, "", false, "[A][B]"},
        {{"A", "B"}, "a", false, "[A][B]"},
        {{"AB", "B"}, "A", false, "[AB][B]"},
        {{"A", "B"}, "A ", false, "[A][B]"},
        {{"", "B"}, "", true, "[B]"},
        {{gbk("电影"), gbk("电影二")}, gbk("电影二"), true, "[电影]"},
        {{}, "A", false, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case gets its own directory and file, so no case sees another's records.
        TempDir caseDir;
        HistoryStore store;
        ASSERT_TRUE(store.open(caseDir.file("bflb.edb")));
        // The address is built from the name only to fill its column; the checks look at names.
        for (const auto& name : c.stored) store.AddHistoryRecord(name, "http://127.0.0.1/" + name);
        EXPECT_EQ(store.deleteFirstNamed(c.name), c.removed) << "case " << i << " name [" << c.name << "]";
        EXPECT_EQ(joined(names(store)), c.after) << "case " << i << " name [" << c.name << "]";
    }
}

TEST_F(HistoryStoreTest, DeleteKeepsTheAddressesWithTheirNames) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    store.AddHistoryRecord("A", "http://127.0.0.1/1");
    store.AddHistoryRecord("B", "http://127.0.0.1/2");
    store.AddHistoryRecord("A", "http://127.0.0.1/3");
    // The whole first row goes, so the remaining A keeps address 3 and no name shifts onto another
    // address.
    ASSERT_TRUE(store.deleteFirstNamed("A"));
    EXPECT_EQ(query(path, kTable),
              (std::vector<std::string>{"B|http://127.0.0.1/2", "A|http://127.0.0.1/3"}));
    // An append after a delete still lands at the end.
    store.AddHistoryRecord("C", "http://127.0.0.1/4");
    EXPECT_EQ(joined(names(store)), "[B][A][C]");
}

TEST_F(HistoryStoreTest, FieldsThatAreNotTextReadAsText) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    // A separate connection stores an integer, a real, a blob and NULLs in the text columns. sql
    // returns an empty string when all statements succeed.
    ASSERT_EQ(sql(path,
                  "INSERT INTO history VALUES (42, 'http://127.0.0.1/42');"
                  "INSERT INTO history VALUES (1.5, NULL);"
                  "INSERT INTO history VALUES (x'414243', 7);"
                  "INSERT INTO history VALUES (NULL, x'00ff');"),
              "");
    // records() turns each value into text: 42 becomes "42", 1.5 becomes "1.5", the blob x'414243'
    // gives its bytes "ABC", 7 becomes "7", and NULL becomes "".
    auto records = store.records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].name, "42");
    EXPECT_EQ(records[1].name, "1.5");
    EXPECT_EQ(records[1].address, "");
    EXPECT_EQ(records[2].name, "ABC");
    EXPECT_EQ(records[2].address, "7");
    EXPECT_EQ(records[3].name, "");
    EXPECT_EQ(records[3].address, "");  // a program text ends at its first zero byte

    // Deletion compares against the converted text, so "ABC" finds the blob row and "42" finds the
    // integer row.
    EXPECT_TRUE(store.deleteFirstNamed("ABC"));
    EXPECT_TRUE(store.deleteFirstNamed("42"));
    EXPECT_EQ(joined(names(store)), "[1.5][]");
}

TEST_F(HistoryStoreTest, SeesRecordsAppendedByAnotherConnection) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    store.AddHistoryRecord("A", "a");
    EXPECT_EQ(store.file().recordCount(), 1);
    HistoryStore other;
    ASSERT_TRUE(other.open(path));
    // B is appended by a second store; the first store lists it without reopening.
    other.AddHistoryRecord("B", "b");
    EXPECT_EQ(joined(names(store)), "[A][B]");
}

// A file that is not a readable history is never written, whatever the program does.
TEST_F(HistoryStoreTest, FilesThatAreNotAHistoryAreLeftByteForByte) {
    std::string garbage;
    // 8192 bytes of a fixed pattern, identical on every run, so the byte-for-byte comparison after
    // the store has touched the file is repeatable.
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);

    struct Case {
        std::string what;
        std::function<void(const std::string&)> make;
    };
    // Each case builds a file that open must refuse.
    const std::vector<Case> cases = {
        {"garbage bytes", [&](const std::string& p) { writeBytes(p, garbage); }},
        {"a text file", [](const std::string& p) { writeBytes(p, "您已观看过的电影,网站\nA,http://x\n"); }},
        {"an SQLite file of another program",
         [](const std::string& p) {
             sql(p, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES ('keep');");
         }},
        {"a history table missing a field",
         [](const std::string& p) {
             // Only the address column exists, so the table lacks one of the two columns a history
             // needs.
             sql(p, "CREATE TABLE history(\"网站\" TEXT); INSERT INTO history VALUES ('x');");
         }},
        {"a damaged history",
         [&](const std::string& p) {
             // Rollback-journal mode keeps all 2000 rows in the main file with no -wal beside it,
             // so overwriting bytes of that file damages real data.
             sql(p,
                 "PRAGMA journal_mode=DELETE; CREATE TABLE history(\"您已观看过的电影\" TEXT, \"网站\" TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                 " INSERT INTO history SELECT 'film' || i, 'http://127.0.0.1/' || i FROM n;");
             std::string bytes = readBytes(p);
             // Overwrites 4096 bytes starting at offset 3 * 4096 = 12288 with garbage, leaving the
             // first 12288 bytes as SQLite wrote them.
             bytes.replace(3 * 4096, 4096, garbage.substr(0, 4096));
             writeBytes(p, bytes);
         }},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const Case& c : cases) {
        TempDir caseDir;
        std::string file = caseDir.file("bflb.edb");
        c.make(file);
        // A directory has no bytes to compare, so before stays empty and the check at 214 is
        // skipped.
        const std::string before = std::filesystem::is_directory(file) ? "" : readBytes(file);
        {
            // The block ends the store's life before the bytes are compared, so anything written
            // at destruction would also be caught.
            HistoryStore store;
            EXPECT_FALSE(store.open(file)) << c.what;
            EXPECT_EQ(store.file().state(), RecordFile::State::Unavailable) << c.what;
            EXPECT_TRUE(store.records().empty()) << c.what;
            // The append must write nothing. Both deletes must report false, including "film1", a
            // name the damaged file really held.
            store.AddHistoryRecord("A", "http://127.0.0.1/a");
            EXPECT_FALSE(store.deleteFirstNamed("A")) << c.what;
            EXPECT_FALSE(store.deleteFirstNamed("film1")) << c.what;
        }
        if (!std::filesystem::is_directory(file)) {
            EXPECT_TRUE(readBytes(file) == before) << c.what;
        }
        // Refusing the file must also not create a write-ahead log or a rollback journal beside
        // it.
        EXPECT_FALSE(std::filesystem::exists(file + "-wal")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << c.what;
    }
}

TEST_F(HistoryStoreTest, AnEmptyFileBecomesANewStore) {
    // A zero-length file is taken as a new store, unlike the unreadable contents above.
    writeBytes(path, "");
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    store.AddHistoryRecord("A", "http://127.0.0.1/a");
    EXPECT_EQ(query(path, kTable), std::vector<std::string>{"A|http://127.0.0.1/a"});
}

// A history written by an SQLite tool in the ordinary journal mode, then locked by it.
TEST_F(HistoryStoreTest, AHistoryLockedByAnotherProgramShowsEmptyAndLosesNothing) {
    // Written through sql in the ordinary rollback-journal mode, not the WAL mode the store sets
    // on files it creates.
    ASSERT_EQ(sql(path,
                  "CREATE TABLE history(\"您已观看过的电影\" TEXT, \"网站\" TEXT);"
                  "INSERT INTO history VALUES ('A', 'a');"),
              "");
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &locker), SQLITE_OK);
    // The locker holds an exclusive lock with B inserted but not committed.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE; INSERT INTO history VALUES ('B', 'b');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        HistoryStore store;
        // The open result is not checked. While the lock is held the store lists nothing, and the
        // later reopen shows C was not kept.
        store.open(path);
        EXPECT_TRUE(store.records().empty());
        store.AddHistoryRecord("C", "c");
    }
    ASSERT_EQ(sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(locker);
    HistoryStore store;
    // Once the lock is released, a new store sees A and the committed B and can append again.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(joined(names(store)), "[A][B]");
    store.AddHistoryRecord("D", "d");
    EXPECT_EQ(joined(names(store)), "[A][B][D]");
}

// The plays still waiting at quit are written together: ten thousand of them, each kept in
// its order, and the file sound afterwards.
TEST_F(HistoryStoreTest, ManyRecordsAtOnceAreAllKeptInOrder) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    store.AddHistoryRecord("before", "http://127.0.0.1/before");
    std::vector<history::HistoryRecord> waiting;
    for (int i = 0; i < 10000; ++i)
        waiting.push_back({gbk("第" + std::to_string(i) + "集"), "http://127.0.0.1/" + std::to_string(i)});
    store.addHistoryRecords(waiting);
    // Closed before a second store reads the file back.
    store.close();

    HistoryStore again;
    ASSERT_TRUE(again.open(path));
    const auto records = again.records();
    ASSERT_EQ(records.size(), 10001u);
    EXPECT_EQ(records.front().name, "before");
    for (size_t i = 0; i < waiting.size(); ++i) {
        // The batch starts at index 1 because "before" sits at 0. The message number i + 2 is the
        // record's 1-based position in the file.
        ASSERT_EQ(records[i + 1].name, waiting[i].name) << "record " << i + 2;
        ASSERT_EQ(records[i + 1].address, waiting[i].address) << "record " << i + 2;
    }
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// All or none: a batch that cannot be written (another program holds the write lock past
// the wait) leaves no part of itself behind.
TEST_F(HistoryStoreTest, ABatchThatCannotBeWrittenLeavesNothingHalfWritten) {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    store.AddHistoryRecord("A", "a");
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and keeps it while the store tries to write the batch.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.addHistoryRecords({{"B", "b"}, {"C", "c"}});
    ASSERT_EQ(sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(locker);
    // Neither B nor C is present: the refused batch left no part of itself in the file.
    EXPECT_EQ(joined(names(store)), "[A]");
    // With the lock gone, a new batch is written whole.
    store.addHistoryRecords({{"D", "d"}, {"E", "e"}});
    EXPECT_EQ(joined(names(store)), "[A][D][E]");
}

// Where the history lives follows where the program is; a portable copy that may not write
// beside itself keeps it in the data folder, as an installed one does.
TEST(HistoryPathFor, BuildAndPortableFoldersKeepItBesideTheProgramInstalledOnesInTheDataFolder) {
    // A fixed data folder string. By these cases, folders under usr/bin (also with a trailing "/"
    // or "/.") and .local/bin use the data folder even when writable. Other folders keep the file
    // beside the program unless they are unwritable.
    const std::string data = "/home/u/.local/share/tavoli";
    const struct {
        const char* programDirectory;
        bool writable;
        const char* expected;
    } cases[] = {
        {"/work/tavoli/build", true, "/work/tavoli/build/bflb.edb"},
        {"/home/u/Tavoli影视盒", true, "/home/u/Tavoli影视盒/bflb.edb"},
        {"/opt/tavoli", true, "/opt/tavoli/bflb.edb"},
        {"/home/u/binaries", true, "/home/u/binaries/bflb.edb"},
        {"/opt/tavoli", false, "/home/u/.local/share/tavoli/bflb.edb"},
        {"/usr/bin", true, "/home/u/.local/share/tavoli/bflb.edb"},
        {"/usr/bin", false, "/home/u/.local/share/tavoli/bflb.edb"},
        {"/usr/local/bin/", true, "/home/u/.local/share/tavoli/bflb.edb"},
        {"/home/u/.local/bin", true, "/home/u/.local/share/tavoli/bflb.edb"},
        {"/tmp/deb/usr/bin/.", true, "/home/u/.local/share/tavoli/bflb.edb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyPathFor(c.programDirectory, data, c.writable), c.expected)
            << c.programDirectory << (c.writable ? "" : ", not writable");
    // When the data folder would be needed but is empty, the result is empty.
    EXPECT_EQ(historyPathFor("/usr/bin", "", true), "") << "installed, without a data folder";
    EXPECT_EQ(historyPathFor("/opt/tavoli", "", false), "") << "unwritable, without a data folder";
}

// As an installed program run by root, who may write into its bin folder: the history still
// lives in the user's data folder, found through HOME or XDG_DATA_HOME, and works there.
TEST(HistoryPathFor, AnInstalledProgramKeepsItInTheDataFolderWhoeverRunsIt) {
    TempDir dir;
    // Builds a writable usr/bin inside the temporary directory, so the program looks installed
    // although anyone may write there.
    const std::string bin = dir.subdir("usr", 0777) + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0777), 0);
    std::string home = dir.subdir("home", 0777);
    std::string data = dir.subdir("data", 0777);
    // Runs in a child so that setenv and unsetenv do not change the test process's environment.
    std::string failure = runInChild(
        [&]() -> std::string {
            std::ostringstream out;
            unsetenv("XDG_DATA_HOME");
            setenv("HOME", home.c_str(), 1);
            std::string viaHome = historyPathFor(bin, config::userDataFolder(), true);
            if (viaHome != home + "/.local/share/tavoli/bflb.edb") out << "via HOME: " << viaHome << "; ";
            // A relative XDG_DATA_HOME is ignored and the folder falls back to the one under HOME.
            setenv("XDG_DATA_HOME", "relative/data", 1);
            if (config::userDataFolder() != home + "/.local/share/tavoli")
                out << "a relative XDG_DATA_HOME; ";
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            std::string path = historyPathFor(bin, config::userDataFolder(), true);
            if (path != data + "/tavoli/bflb.edb") out << "via XDG_DATA_HOME: " << path << "; ";
            std::filesystem::create_directories(data + "/tavoli");
            HistoryStore store;
            if (!store.open(path)) out << "cannot open " << path << "; ";
            store.AddHistoryRecord("A", "http://127.0.0.1/a");
            HistoryStore again;
            again.open(path);
            if (again.records().size() != 1) out << "record not kept; ";
            // The bin folder must stay free of a history file even though it is writable.
            if (std::filesystem::exists(bin + "/bflb.edb")) out << "wrote into the bin folder; ";
            return out.str();
        },
        true);
    EXPECT_EQ(failure, "");
}

// A history the user may read but not write: its records show, plays go on, the file stays.
TEST(HistoryStoreReadOnly, AReadOnlyHistoryShowsItsRecordsAndStaysUnchanged) {
    TempDir dir;
    // The file is first created and filled through a writable store, then locked down at 370.
    std::string program = dir.subdir("program", 0755);
    std::string path = program + "/bflb.edb";
    {
        HistoryStore store;
        ASSERT_TRUE(store.open(path));
        store.AddHistoryRecord("A", "http://127.0.0.1/a");
        store.AddHistoryRecord("B", "http://127.0.0.1/b");
    }
    chmod(path.c_str(), 0444);
    // Root bypasses permission bits, so the folder is made read-only only when not running as
    // root.
    if (!runningAsRoot()) chmod(program.c_str(), 0555);
    const std::string before = readBytes(path);
    std::string failure = runInChild(
        [&]() -> std::string {
            std::ostringstream out;
            HistoryStore store;
            store.open(path);
            // A file that can be read but not written opens in the ReadOnly state.
            if (store.file().state() != RecordFile::State::ReadOnly) out << "not opened read-only; ";
            if (joined(names(store)) != "[A][B]") out << "records: " << joined(names(store)) << "; ";
            // The append is refused, the delete reports false, and the list stays [A][B].
            store.AddHistoryRecord("C", "http://127.0.0.1/c");
            if (store.deleteFirstNamed("A")) out << "deleted from a read-only file; ";
            if (joined(names(store)) != "[A][B]") out << "after: " << joined(names(store)) << "; ";
            return out.str();
        },
        true);
    EXPECT_EQ(failure, "");
    // The parent checks that the file's bytes did not change at all.
    EXPECT_TRUE(readBytes(path) == before);
}

// A history that can be read but not written (a full disk, a read-only folder) still lists every
// record, also those still in the write-ahead log of a run that ended without closing it; only
// appends are refused, and the file is not damaged.
TEST(HistoryStoreUnwritable, EveryReadableHistoryIsListed) {
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool fullDisk;     // writes that would grow a file fail, as on a full disk
        bool unclosedLog;  // the last run ended without closing: records wait in the -wal file
    };
    const Case cases[] = {
        {"read-only folder and file", 0555, 0444, false, false},
        {"read-only folder, writable file", 0555, 0666, false, false},
        {"read-only folder, records in the log", 0555, 0666, false, true},
        {"full disk", 0777, 0666, true, false},
        {"full disk, records in the log", 0777, 0666, true, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string program = dir.subdir("program", 0777);
        const std::string path = program + "/bflb.edb";
        {
            HistoryStore store;
            ASSERT_TRUE(store.open(path));
            // A is committed and the store closed before each case prepares B.
            store.AddHistoryRecord("A", "http://127.0.0.1/a");
        }
        if (c.unclosedLog) {
            // A run that ends without closing leaves its records in the log, and the -shm file
            // that a later reader needs is gone with the machine's restart.
            runInChild(
                [&]() -> std::string {
                    // The store is created with new and never deleted, and _exit skips
                    // destructors, so B stays only in the -wal file.
                    auto* store = new HistoryStore;
                    store->open(path);
                    store->AddHistoryRecord("B", "http://127.0.0.1/b");
                    _exit(0);
                },
                false);
            // Removing -shm means a later reader must rebuild the log index from the -wal file
            // alone.
            std::filesystem::remove(path + "-shm");
            ASSERT_TRUE(std::filesystem::exists(path + "-wal")) << c.name;
        } else {
            HistoryStore store;
            ASSERT_TRUE(store.open(path));
            store.AddHistoryRecord("B", "http://127.0.0.1/b");
        }
        // Both the main file and its log take the case's file mode.
        for (const char* suffix : {"", "-wal"}) chmod((path + suffix).c_str(), c.fileMode);
        chmod(program.c_str(), c.folderMode);
        std::string failure = runInChild(
            [&]() -> std::string {
                std::ostringstream out;
                if (c.fullDisk) {
                    // With SIGXFSZ ignored, exceeding the size limit makes a write fail with an
                    // error instead of killing the child. A limit of 0 makes every write that
                    // grows a file fail.
                    signal(SIGXFSZ, SIG_IGN);
                    const rlimit none{0, 0};
                    setrlimit(RLIMIT_FSIZE, &none);
                }
                {
                    HistoryStore store;
                    store.open(path);
                    // A and B must both be listed, even when B exists only in the log.
                    if (joined(names(store)) != "[A][B]") out << "records: " << joined(names(store)) << "; ";
                    store.AddHistoryRecord("C", "http://127.0.0.1/c");
                }
                HistoryStore again;
                again.open(path);
                const std::string after = joined(names(again));
                // C may or may not have been kept, but A and B must survive the refused append.
                if (after != "[A][B]" && after != "[A][B][C]") out << "after an append: " << after << "; ";
                return out.str();
            },
            true);
        // The folder is made writable again before the parent reopens the file from the test
        // process.
        chmod(program.c_str(), 0777);
        EXPECT_EQ(failure, "") << c.name;
        HistoryStore store;
        ASSERT_TRUE(store.open(path)) << c.name;
        // Only the prefix is checked, because C may have been kept.
        EXPECT_TRUE(joined(names(store)).starts_with("[A][B]")) << c.name << ": " << joined(names(store));
    }
}

// The process is killed in the middle of a run of appends: the file opens again with every
// record whose append had returned before the kill, in order.
TEST(HistoryStoreCrash, SigkillDuringAppendsKeepsEveryAppendedRecord) {
    TempDir dir;
    std::string path = dir.file("bflb.edb");
    // After each append returns, the child writes one byte to the pipe, so the parent counts
    // acknowledged appends.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        HistoryStore store;
        // Exit codes 2 (open failed) and 3 (pipe write failed) set these ends apart from a kill,
        // which the check at 493 requires.
        if (!store.open(path)) _exit(2);
        for (int i = 0;; ++i) {
            store.AddHistoryRecord("n" + std::to_string(i), "http://127.0.0.1/" + std::to_string(i));
            if (write(fds[1], "+", 1) != 1) _exit(3);
        }
    }
    close(fds[1]);
    int acknowledged = 0;
    char c;
    while (acknowledged < 300 && read(fds[0], &c, 1) == 1) ++acknowledged;
    // The child is killed as soon as 300 acknowledgements have arrived, while it is still
    // appending.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &c, 1) == 1) ++acknowledged;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
    ASSERT_GE(acknowledged, 300);

    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    auto records = store.records();
    // The one append under way at the kill may or may not have been committed.
    ASSERT_GE(records.size(), static_cast<size_t>(acknowledged));
    ASSERT_LE(records.size(), static_cast<size_t>(acknowledged) + 1);
    // Records must form an unbroken run n0, n1, … with matching addresses: no gaps and no
    // reordering.
    for (size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i].name, "n" + std::to_string(i)) << "record " << i + 1;
        ASSERT_EQ(records[i].address, "http://127.0.0.1/" + std::to_string(i)) << "record " << i + 1;
    }
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // After recovery, the file still accepts appends at the end.
    store.AddHistoryRecord("after", "http://127.0.0.1/after");
    EXPECT_EQ(store.records().back().name, "after");
}

}  // namespace
