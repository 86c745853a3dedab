#pragma once
// Real .torrent files, made by libtorrent in a temporary folder, and damaged ones.
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

struct FixtureFile {
    std::string path;  // UTF-8 relative path inside the torrent, '/' separated
    int size = 0;      // bytes of content
};

enum class TorrentKind { V1, Hybrid, V2Only };

// A folder under the system temp directory, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Writes the content files under work/content, hashes them and returns the bencoded torrent.
// A single FixtureFile without '/' makes a single-file torrent.
std::string makeTorrent(const std::filesystem::path& work, const std::vector<FixtureFile>& files,
                        TorrentKind kind, int pieceSize = 16 * 1024);

// SHA-1 of the bencoded info dictionary, in lower-case hex: the v1 info hash by definition.
std::string v1HashOf(const std::string& torrentBytes);
// Whether libtorrent sees a v1 info hash in the torrent at all (false for v2-only ones).
bool hasV1Hash(const std::string& torrentBytes);

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// The fixtures the tests share.
std::vector<FixtureFile> singleFile();      // one file "单集电影.mkv"
std::vector<FixtureFile> chineseSeries();   // four episodes in a Chinese-named folder
std::vector<FixtureFile> unalignedFiles();  // sizes that force BEP 47 padding in a hybrid torrent

// A torrent-shaped dictionary whose info entry is a list nested depth levels deep.
std::string deeplyNested(int depth);

}  // namespace fixtures
