// The record file opened on damaged bytes: written to a file, opened with the history's layout,
// read through, searched and added to. Nothing crashes; a file it cannot read is left untouched.
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "fuzz/support/fuzz_check.h"
#include "platform/record_file/record_file.h"

namespace {

// The history's layout: its name and address fields.
const std::string kName = "\u60a8\u5df2\u89c2\u770b\u8fc7\u7684\u7535\u5f71";
const std::string kAddress = "\u7f51\u7ad9";
const record_file::RecordLayout kLayout{"history", {kName, kAddress}};

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file and what SQLite keeps beside it.
void removeAll(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzz::bytesOf(data, size));
    const std::string path = "/tmp/tavoli-record-fuzz-" + std::to_string(getpid()) + ".edb";
    removeAll(path);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    {
        record_file::RecordFile records;
        const bool readable = records.open(path, kLayout);
        using State = record_file::RecordFile::State;
        if (!readable) {
            FUZZ_CHECK(records.state() == State::Unavailable);
            FUZZ_CHECK(!bytes.empty());
            FUZZ_CHECK(readAll(path) == bytes);
        } else {
            const std::int64_t count = records.recordCount();
            FUZZ_CHECK(count >= 0);
            for (std::int64_t k = 1; k <= count && k <= 200; ++k) {
                FUZZ_CHECK(records.go(k));
                FUZZ_CHECK(records.current() == k);
                records.field(kName);
                records.field(kAddress);
                records.field("missing");
            }
            FUZZ_CHECK(!records.go(count + 1) && records.current() == 0);
            if (records.goFirst()) records.findForward(kAddress, "magnet:?xt=urn:btih:0");
            if (records.state() == State::Writable && records.append({"名字", "http://a/b"})) {
                FUZZ_CHECK(records.recordCount() == count + 1);
                FUZZ_CHECK(records.go(count + 1) && records.field(kAddress) == "http://a/b");
                FUZZ_CHECK(records.markDeleted() && records.purge());
                FUZZ_CHECK(records.recordCount() == count);
            }
        }
    }
    removeAll(path);
    return 0;
}
