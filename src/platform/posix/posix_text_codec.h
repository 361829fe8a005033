/*
 * Declares the iconv-based codec: GBK bytes in to UTF-8, and UTF-8 out to GB18030.
 */
#pragma once
#include "platform/text_codec.h"

namespace platform::posix {

// GBK through iconv.
class PosixTextCodec : public TextCodec {
public:
    std::string ansiToUtf8(const std::string& bytes) override;
    std::string utf8ToCodePage(const std::string& text) override;
};

} // namespace platform::posix
