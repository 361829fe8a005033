/*
 * Converts text between UTF-8 and the GBK family of Chinese encodings with iconv. ansiToUtf8
 * passes valid UTF-8 through, decodes anything else as GBK and marks each byte it cannot decode.
 * utf8ToCodePage encodes into GB18030 with a converter kept per thread, and returns an empty
 * string on any failure.
 */
#include "platform/posix/posix_text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "common/unicode_text.h"

namespace platform::posix {

namespace {

// Deleter that lets a unique_ptr<void> close the iconv descriptor it holds on every return path.
struct IconvCloser {
    void operator()(void* cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};

const char* const kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

std::string PosixTextCodec::ansiToUtf8(const std::string& bytes) {
    if (IsValidUtf8(bytes))
        return bytes;
    iconv_t raw = ::iconv_open("UTF-8", "GBK");
    std::string out;
    if (raw == iconv_t(-1)) {
        // No converter: keep what is plain ASCII and mark the rest.
        for (char c : bytes)
            out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : kReplacement;
        return out;
    }
    std::unique_ptr<void, IconvCloser> cd(raw);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[1024];
    // E2BIG only means the 1024-byte buffer filled up: what it holds is appended and the loop
    // resumes where iconv stopped.
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        std::size_t r = ::iconv(raw, &in, &inLeft, &to, &toLeft);
        out.append(buffer, std::size_t(to - buffer));
        if (r != std::size_t(-1) || errno == E2BIG)
            continue;
        // A byte that starts no GBK character, or a character cut off at the end.
        out += kReplacement;
        // Skipping a single byte lets the next byte start a fresh character, so one bad byte costs
        // one mark rather than the rest of the text.
        ++in;
        --inLeft;
    }
    // Called with no input, iconv writes out any shift state the converter still holds, so the
    // tail of the output is not lost.
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    ::iconv(raw, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, std::size_t(to - buffer));
    return out;
}

std::string PosixTextCodec::utf8ToCodePage(const std::string& text) {
    if (!IsValidUtf8(text))
        return {};
    // One converter per thread, kept: names are compared by the thousand.
    thread_local std::unique_ptr<void, IconvCloser> cd([] {
        // If this open fails, the pointer stays null for the life of the thread, and every later
        // call on that thread returns empty.
        iconv_t raw = ::iconv_open("GB18030", "UTF-8");
        return raw == iconv_t(-1) ? nullptr : static_cast<void*>(raw);
    }());
    if (!cd)
        return {};
    // The converter outlives each call, and an earlier call may have stopped mid-text, so its
    // state is reset before use.
    iconv_t raw = static_cast<iconv_t>(cd.get());
    ::iconv(raw, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        std::size_t r = ::iconv(raw, &in, &inLeft, &to, &toLeft);
        out.append(buffer, std::size_t(to - buffer));
        if (r == std::size_t(-1) && errno != E2BIG)
            return {};
    }
    return out;
}

} // namespace platform::posix
