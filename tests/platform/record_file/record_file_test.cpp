/*
 * Tests RecordFile, which shows the rows of one SQL table as records numbered from 1 in append
 * order. A current-record cursor moves with go, goFirst and findForward and reads with field. The
 * cursor is 0 when nothing is current, and field then returns empty text. Records are marked with
 * markDeleted and removed by purge. The fixture opens a fresh file in a temporary folder and
 * appends five records. The last test writes rows straight into the table with SQL to check that
 * numbering stays dense across gaps in the row ids.
 */
#include "platform/record_file/record_file.h"

#include <gtest/gtest.h>

#include "support/history_fixture.h"

using record_file::RecordFile;
using record_file::RecordLayout;

using namespace history_test;

namespace {

// The table name and its two field names, in column order.
const RecordLayout kLayout{"items", {"name", "value"}};

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(file.open(dir.file("items.db"), kLayout));
        for (const char* name : {"A", "B", "A", "C", "A"}) {
            // The value is the name plus the record's coming number, which yields A1 B2 A3 C4 A5.
            ASSERT_TRUE(file.append({name, std::string(name) + std::to_string(file.recordCount() + 1)}));
        }
    }
    // Reads every record by number through go, each value followed by a space, so a test compares
    // the whole file in one string.
    std::string all() {
        std::string out;
        for (std::int64_t k = 1; k <= file.recordCount(); ++k) {
            file.go(k);
            out += file.field("value") + " ";
        }
        return out;
    }
    TempDir dir;
    RecordFile file;
};

TEST_F(RecordFileTest, RecordsAreNumberedFromOneInAppendOrder) {
    EXPECT_EQ(file.recordCount(), 5);
    EXPECT_EQ(all(), "A1 B2 A3 C4 A5 ");
    EXPECT_TRUE(file.goFirst());
    EXPECT_EQ(file.current(), 1);
    EXPECT_EQ(file.field("name"), "A");
    // Zero, a negative number and one past the last record all fail and also clear the current
    // record.
    for (std::int64_t k : {0, -1, 6}) {
        EXPECT_FALSE(file.go(k)) << k;
        EXPECT_EQ(file.current(), 0) << k;
        EXPECT_EQ(file.field("name"), "") << k;
    }
    ASSERT_TRUE(file.go(2));
    EXPECT_EQ(file.field("no such field"), "");
}

TEST_F(RecordFileTest, SearchRunsForwardFromTheCurrentRecord) {
    ASSERT_TRUE(file.go(2));
    ASSERT_TRUE(file.findForward("name", "A"));
    EXPECT_EQ(file.current(), 3);
    ASSERT_TRUE(file.findForward("name", "A"));  // the current record itself counts
    EXPECT_EQ(file.current(), 3);
    ASSERT_TRUE(file.go(4));
    ASSERT_TRUE(file.findForward("name", "A"));
    EXPECT_EQ(file.field("value"), "A5");
    ASSERT_TRUE(file.go(4));
    // A failed search leaves no current record, so the search and the mark that follow have
    // nothing to start from.
    EXPECT_FALSE(file.findForward("name", "B"));
    EXPECT_EQ(file.current(), 0);
    EXPECT_FALSE(file.findForward("name", "A"));  // no current record: nothing to search from
    EXPECT_FALSE(file.markDeleted());
}

TEST_F(RecordFileTest, MarkedRecordsGoAtThePurge) {
    ASSERT_TRUE(file.go(2));
    ASSERT_TRUE(file.markDeleted());
    ASSERT_TRUE(file.go(5));
    ASSERT_TRUE(file.markDeleted());
    EXPECT_EQ(file.recordCount(), 5);  // marked, still there
    ASSERT_TRUE(file.purge());
    EXPECT_EQ(file.current(), 0);
    // After the purge, records 2 and 5 are gone and the rest are renumbered: A3 is now record 2
    // and C4 record 3.
    EXPECT_EQ(all(), "A1 A3 C4 ");
    ASSERT_TRUE(file.append({"D", "D6"}));
    EXPECT_EQ(all(), "A1 A3 C4 D6 ");
    EXPECT_TRUE(file.purge());  // nothing marked
    EXPECT_EQ(file.recordCount(), 4);
}

TEST_F(RecordFileTest, AppendFillsMissingValuesWithEmptyText) {
    // Only one value is given for two fields.
    ASSERT_TRUE(file.append({"only a name"}));
    ASSERT_TRUE(file.go(6));
    EXPECT_EQ(file.field("name"), "only a name");
    EXPECT_EQ(file.field("value"), "");
}

// Many records, some removed by another program: every pass and every jump reads the
// record with that number.
TEST(RecordFileMany, EveryRecordReadsInOrderAcrossALongFile) {
    TempDir dir;
    const std::string path = dir.file("many.db");
    RecordFile file;
    ASSERT_TRUE(file.open(path, kLayout));
    // Inserts rows 1 to 1500 with name 'n'||i and value i, then deletes the 214 rows whose row id
    // is a multiple of 7, leaving 1286. The helper is expected to return empty text.
    ASSERT_EQ(sql(path,
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)"
                  " INSERT INTO items SELECT 'n' || i, i FROM n;"
                  "DELETE FROM items WHERE rowid % 7 = 0;"),
              "");
    std::vector<std::string> expected;
    // The k-th surviving value is expected[k - 1], so record 7 reads 8.
    for (int i = 1; i <= 1500; ++i) {
        if (i % 7) expected.push_back(std::to_string(i));
    }
    ASSERT_EQ(file.recordCount(), static_cast<std::int64_t>(expected.size()));
    std::string mismatches;
    for (std::int64_t k = 1; k <= file.recordCount(); ++k) {
        file.go(k);
        if (file.field("value") != expected[k - 1]) mismatches += " " + std::to_string(k);
    }
    // Jumps out of order, backwards and forwards, including 1285, next to the last record.
    for (std::int64_t k : {1200, 3, 700, 1285, 513, 512, 1}) {
        file.go(k);
        if (file.field("name") != "n" + expected[k - 1]) mismatches += " jump " + std::to_string(k);
    }
    EXPECT_EQ(mismatches, "");
    ASSERT_TRUE(file.go(600));
    ASSERT_TRUE(file.findForward("name", "n1499"));
    // n1499 is record 1285. Row 1500 survives (1500 % 7 is 2) and is record 1286, the last.
    EXPECT_EQ(file.current(), static_cast<std::int64_t>(expected.size()) - 1);  // 1500 comes after it
}

}  // namespace
