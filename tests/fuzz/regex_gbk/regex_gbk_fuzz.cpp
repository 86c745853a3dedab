// The regex object's fast GBK <-> UTF-8 path gives the same results as the web library's
// converters, for any bytes.
#include "fuzz/support/fuzz_check.h"
#include "page/regex/regex_gbk.h"
#include "web/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    bool wellFormed = false;
    const std::string decoded = regex::gbk::decode(input, &wellFormed);
    FUZZ_CHECK(decoded == web::gbkToUtf8(input));
    if (wellFormed) FUZZ_CHECK(fuzz::isValidUtf8(decoded));

    FUZZ_CHECK(regex::gbk::encode(input) == web::Utf8ToGbk(input));
    FUZZ_CHECK(regex::gbk::encode(decoded) == web::Utf8ToGbk(decoded));
    return 0;
}
