/*
 * Keeps the watch history in a RecordFile and decides where that file lives. Texts arrive as GBK
 * and are stored as UTF-8. They are read back either converted to GBK or as stored, and are cut at
 * the first zero byte either way. Reading walks the records by number. Deleting finds the first
 * record with a given name, marks it and purges the file. Open and write failures are logged.
 */
#include "catalogue/history/history_store.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "web/diagnostics_log.h"
#include "web/encoding.h"

using record_file::RecordFile;
using record_file::RecordLayout;

namespace history {

namespace {

// The field names are the file's own, UTF-8 like every text in it.
const RecordLayout& historyLayout() {
    // The layout is built on the first call and shared by every store.
    static const RecordLayout layout{"history", {kHistoryNameField, kHistoryAddressField}};
    return layout;
}

// Program texts end at their first zero byte.
std::string untilZero(std::string text) {
    // A stored text containing a zero byte reads only up to it, so "ab\0cd" reads as "ab".
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

std::string programText(const std::string& utf8) {
    return untilZero(web::Utf8ToGbk(utf8));
}

}  // namespace

bool isInstalledProgramDirectory(const std::string& programDirectory) {
    // Normalizing and then stripping trailing slashes makes "/usr/bin/" and "/usr/local/./bin" end
    // in "bin". The size check keeps a lone "/" intact.
    std::string dir = std::filesystem::path(programDirectory).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return std::filesystem::path(dir).filename() == "bin";
}

std::string historyPathFor(const std::string& programDirectory, const std::string& userDataFolder,
                           bool programDirectoryWritable) {
    // An installed program never writes beside itself: root may write into /usr/bin, and a
    // package's files must stay the package's. A portable copy unpacked where its user cannot
    // write keeps the history where an installed one does.
    if (!isInstalledProgramDirectory(programDirectory) && programDirectoryWritable)
        return (std::filesystem::path(programDirectory.empty() ? "." : programDirectory) / kHistoryFileName)
            .string();
    // Without a data folder there is no path, either for an installed program or for one that may
    // not write beside itself.
    if (userDataFolder.empty()) return {};
    return (std::filesystem::path(userDataFolder) / kHistoryFileName).string();
}

std::string defaultHistoryPath(const std::string& userDataFolder) {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the executable's link cannot be read, the current directory stands in for the program's
    // folder.
    const std::string directory = error ? std::string(".") : exe.parent_path().string();
    const std::string path =
        historyPathFor(directory, userDataFolder, ::access(directory.c_str(), W_OK) == 0);
    if (!path.empty()) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return path;
}

HistoryStore::~HistoryStore() = default;

bool HistoryStore::open(const std::string& path) {
    const bool opened = m_file.open(path, historyLayout());
    // A file opened read-only still makes open return true; only the state is logged.
    if (!opened || m_file.state() != RecordFile::State::Writable)
        web::logLine(web::LogArea::history, path + (opened ? ": opened read-only" : ": could not be opened"));
    return opened;
}

void HistoryStore::AddHistoryRecord(const std::string& name, const std::string& address) {
    // A failed append is only logged, and the caller is not told.
    if (!m_file.append({web::gbkToUtf8(name), web::gbkToUtf8(address)}))
        web::logLine(web::LogArea::history, m_file.path() + ": record not written");
}

void HistoryStore::addHistoryRecords(const std::vector<HistoryRecord>& records) {
    std::vector<std::vector<std::string>> stored;
    stored.reserve(records.size());
    for (const HistoryRecord& record : records)
        stored.push_back({web::gbkToUtf8(record.name), web::gbkToUtf8(record.address)});
    if (!m_file.appendAll(stored))
        web::logLine(web::LogArea::history,
                     m_file.path() + ": " + std::to_string(records.size()) + " records not written");
}

std::vector<HistoryRecord> HistoryStore::records() {
    return readAll(true);
}

std::vector<HistoryRecord> HistoryStore::recordsAsStored() {
    return readAll(false);
}

std::vector<HistoryRecord> HistoryStore::readAll(bool asProgramText) {
    std::vector<HistoryRecord> out;
    const std::int64_t n = m_file.recordCount();
    out.reserve(static_cast<size_t>(n));
    auto text = [asProgramText](std::string stored) {
        return asProgramText ? programText(stored) : untilZero(std::move(stored));
    };
    for (std::int64_t k = 1; k <= n; ++k) {
        // Records are numbered from 1. go makes record k current, and field reads from that
        // current record.
        m_file.go(k);
        out.push_back({text(m_file.field(kHistoryNameField)), text(m_file.field(kHistoryAddressField))});
    }
    return out;
}

bool HistoryStore::deleteFirstNamed(const std::string& name) {
    return deleteFirstStoredNamed(web::gbkToUtf8(name));
}

bool HistoryStore::deleteFirstStoredNamed(const std::string& storedName) {
    // The search starts at the first record, so the earliest match is removed. The return value is
    // the result of purge.
    if (!m_file.goFirst()) return false;
    // A name that matches no record leaves no record current, so nothing is marked.
    if (!m_file.findForward(kHistoryNameField, storedName)) return false;
    m_file.markDeleted();
    return m_file.purge();
}

}  // namespace history
