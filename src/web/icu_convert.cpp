/*
 * Converts between byte text and UTF-16 through ICU, composes to NFC, and maps traditional Chinese
 * to simplified. decode and encode share per-thread converters from cachedConverter; encode
 * installs substituteCallback with the caller's replacement. simplifiedWithin feeds the shared
 * transliterator one Han character at a time and keeps a result only when it survives an encode
 * and decode through the code page, remembering each verdict.
 */
#include "web/icu_convert.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utrans.h>

namespace web::codepage {
namespace {

// Deleter for unique_ptr, so a cached converter is closed when its thread's cache is destroyed.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

// Opening a converter costs more than most conversions it does, so each thread keeps
// one per code page and resets it before use.
UConverter* cachedConverter(const char* name) {
    // One map per thread, as a UConverter holds conversion state and is not shared between
    // threads.
    thread_local std::unordered_map<std::string, Converter> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        Converter converter = openConverter(name);
        if (!converter) return nullptr;
        it = cache.emplace(name, std::move(converter)).first;
    }
    // Clears state a previous conversion left behind, such as a partial byte sequence.
    ucnv_reset(it->second.get());
    return it->second.get();
}

// From-Unicode callback: drop default-ignorables, write the replacement for everything else.
void substituteCallback(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                        UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* status) {
    // Calls for other reasons, such as reset or close, leave the status untouched and write
    // nothing.
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
    *status = U_ZERO_ERROR;
    // Clearing the status lets conversion go on; only unassigned ignorables are dropped, so an
    // illegal sequence such as a lone surrogate still gets the replacement.
    if (reason == UCNV_UNASSIGNED && u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return;
    const auto* replacement = static_cast<const std::string*>(context);
    if (!replacement->empty())
        ucnv_cbFromUWriteBytes(args, replacement->data(), static_cast<int32_t>(replacement->size()), 0,
                               status);
}

}  // namespace

std::u16string decode(std::string_view bytes, const char* name) {
    UConverter* converter = cachedConverter(name);
    if (!converter || bytes.empty()) return {};
    // No code page turns one byte into more than two UTF-16 units.
    std::u16string out(bytes.size() * 2 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                   static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(length);
    return out;
}

std::string encode(std::u16string_view text, const char* name, std::string_view replacement) {
    UConverter* converter = cachedConverter(name);
    if (!converter || text.empty()) return {};
    // Owned copy the callback reads through its context pointer while ucnv_fromUChars runs.
    const std::string replacementBytes(replacement);
    UErrorCode status = U_ZERO_ERROR;
    // Set on every call, since the thread's converter serves calls with different replacements.
    ucnv_setFromUCallBack(converter, substituteCallback, &replacementBytes, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return {};
    // At least four bytes per UTF-16 unit, more for a long replacement: ten units with "?" give a
    // 41-byte buffer.
    const size_t perUnit = std::max<size_t>(4, replacementBytes.size() * 2);
    std::string out(text.size() * perUnit + 1, '\0');
    int32_t length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                     static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(length);
    return out;
}

std::u16string composed(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || text.empty()) return std::u16string(text);
    // Composition never lengthens the text.
    std::u16string out(text.size() + 1, u'\0');
    int32_t length = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), out.data(),
                                      static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status)) return std::u16string(text);
    out.resize(length);
    return out;
}

std::u16string simplified(std::u16string_view text) {
    // Opening the transliterator reads its rules; do that once and share it under a lock.
    static std::mutex lock;
    // Built once on first use; if opening fails it stays null and every call returns its input
    // unchanged.
    static UTransliterator* transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UTransliterator* t =
            utrans_openU(u"Traditional-Simplified", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status);
        return U_SUCCESS(status) ? t : nullptr;
    }();
    if (!transliterator || text.empty()) return std::u16string(text);
    std::lock_guard guard(lock);
    std::u16string buffer(text);
    // At most two passes: on overflow the buffer is refilled from the untouched text and sized to
    // the length ICU reported plus 16.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int32_t length = static_cast<int32_t>(text.size());
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        utrans_transUChars(transliterator, buffer.data(), &length, static_cast<int32_t>(buffer.size()), 0,
                           &limit, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            buffer = std::u16string(text);
            buffer.resize(static_cast<size_t>(length) + 16, u'\0');
            continue;
        }
        if (U_FAILURE(status)) return std::u16string(text);
        buffer.resize(length);
        return buffer;
    }
    return std::u16string(text);
}

std::u16string simplifiedWithin(std::u16string_view text, const char* converter) {
    // Each character is looked at once per run of the program; pages repeat their characters.
    static std::mutex lock;
    // Verdicts per code page name and code point, kept for the life of the process; the lock makes
    // all callers take turns.
    static std::unordered_map<std::string, std::unordered_map<UChar32, std::u16string>> cache;
    std::lock_guard guard(lock);
    auto& mapped = cache[converter];
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        UChar32 c;
        // Reads one code point; a surrogate pair moves i by two, and original holds both units.
        U16_NEXT(text.data(), i, text.size(), c);
        const std::u16string_view original = text.substr(start, i - start);
        UErrorCode status = U_ZERO_ERROR;
        // Non-Han characters pass through without being looked up or cached.
        if (uscript_getScript(c, &status) != USCRIPT_HAN) {
            out += original;
            continue;
        }
        auto it = mapped.find(c);
        if (it == mapped.end()) {
            std::u16string simple = simplified(original);
            int32_t points = u_countChar32(simple.data(), static_cast<int32_t>(simple.size()));
            // Kept only as one code point that round-trips: a form the code page lacks encodes to
            // nothing, decodes to empty and fails the comparison.
            const bool fits = points == 1 && decode(encode(simple, converter, ""), converter) == simple;
            // The original is cached as well, so a character that cannot be simplified is not
            // retried.
            it = mapped.emplace(c, fits ? simple : std::u16string(original)).first;
        }
        out += it->second;
    }
    return out;
}

}  // namespace web::codepage
