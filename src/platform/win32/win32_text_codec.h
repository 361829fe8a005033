#pragma once
// The Chinese code page through the system's own tables: GBK (936) for text read, GB18030
// (54936) for the order of names.
#include "platform/text_codec.h"

namespace platform::win32 {

class Win32TextCodec : public TextCodec {
public:
    std::string ansiToUtf8(const std::string& bytes) override;
    std::string utf8ToCodePage(const std::string& utf8) override;
};

} // namespace platform::win32
