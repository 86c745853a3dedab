#pragma once
// The watch history "bflb.edb": every address the user has played, oldest first, with
// the name shown for it. Texts are GBK here and UTF-8 in the file.
#include <string>
#include <vector>

#include "platform/record_file/record_file.h"

namespace history {

inline constexpr const char* kHistoryFileName = "bflb.edb";
inline constexpr const char* kHistoryNameField = "您已观看过的电影";
inline constexpr const char* kHistoryAddressField = "网站";

struct HistoryRecord {
    std::string name;     // GBK
    std::string address;  // GBK
};

// Whether the program in programDirectory is an installed one: it sits in a "bin" folder
// (/usr/bin, /usr/local/bin, ~/.local/bin, <prefix>/bin). The build and a portable folder
// the program was unpacked into are never one.
bool isInstalledProgramDirectory(const std::string& programDirectory);

// Where the history lives: "bflb.edb" in the program's folder when it runs from its build or
// portable folder and may write there, and in userDataFolder (config::userDataFolder())
// otherwise: always when it is installed, whoever runs it and whatever they may write; ""
// without a data folder then, and the history lasts for the run only.
std::string historyPathFor(const std::string& programDirectory, const std::string& userDataFolder,
                           bool programDirectoryWritable);
// The same for the running executable; userDataFolder is the program's configured one
// (config::userDataFolder()), passed down so the store reads no environment. The folder is created.
std::string defaultHistoryPath(const std::string& userDataFolder);

class HistoryStore {
public:
    HistoryStore() = default;
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens the store at path, creating a new file with the table when there is none. A file that is
    // not a readable history is left untouched and the store then reads as empty.
    bool open(const std::string& path);
    const std::string& path() const { return m_file.path(); }
    // Closes the file cleanly (its log checkpointed); the store then reads as empty.
    void close() { m_file.close(); }

    // Appends one record (GBK texts); silently nothing when the file cannot be written.
    void AddHistoryRecord(const std::string& name, const std::string& address);
    // Appends the records in one transaction: one sync for all of them, so recording many
    // at once (the plays still waiting at quit) costs about as much as recording one.
    void addHistoryRecords(const std::vector<HistoryRecord>& records);

    // Every record, oldest first, read through the record file one record at a time.
    std::vector<HistoryRecord> records();
    // The same with the texts as the file holds them (UTF-8): a window shows them without
    // a round trip through GBK, which would cost more than reading the file.
    std::vector<HistoryRecord> recordsAsStored();
    // Removes the first record whose name equals name exactly; false (and nothing removed)
    // when no record has that name.
    bool deleteFirstNamed(const std::string& name);
    // The same for a name as the file holds it (recordsAsStored()): a name GBK cannot hold
    // (Korean, emoji) matches itself only, never the "?" it would become in GBK.
    bool deleteFirstStoredNamed(const std::string& storedName);

    record_file::RecordFile& file() { return m_file; }

private:
    std::vector<HistoryRecord> readAll(bool programText);

    record_file::RecordFile m_file;
};

}  // namespace history
