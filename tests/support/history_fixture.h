#pragma once
// Temporary directories, raw SQLite access and child processes for the history tests.
#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "web/encoding.h"

namespace history_test {

// GBK text from a UTF-8 literal: the program's own text.
inline std::string gbk(const std::string& utf8) {
    return web::Utf8ToGbk(utf8);
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavoli-history-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        chmod(m_path.c_str(), 0755);  // an unprivileged child may look inside
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string subdir(const std::string& name, mode_t mode) const {
        std::string dir = file(name);
        std::filesystem::create_directories(dir);
        chmod(dir.c_str(), mode);
        return dir;
    }

private:
    std::string m_path;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file with a plain SQLite connection, as another tool would; "" or the error.
inline std::string sql(const std::string& path, const std::string& statements) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) error = "cannot open";
    char* message = nullptr;
    if (error.empty() && sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "error";
    }
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

// Rows of a query as text columns joined by '|', for comparing a file with what is expected.
inline std::vector<std::string> query(const std::string& path, const std::string& select) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, select.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (i) row += "|";
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                if (text) row.append(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

inline bool runningAsRoot() {
    return geteuid() == 0;
}

// Runs body in a forked child and returns its failure text ("" when it passed). As root
// the child becomes "nobody", so that file and directory permissions apply to it.
inline std::string runInChild(const std::function<std::string()>& body, bool unprivileged) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        std::string failure;
        if (unprivileged && runningAsRoot() &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            failure = "cannot drop privileges";
        }
        if (failure.empty()) failure = body();
        ssize_t ignored = write(fds[1], failure.data(), failure.size());
        (void)ignored;
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string failure;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) failure.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (child ended abnormally)";
    return failure;
}

}  // namespace history_test
