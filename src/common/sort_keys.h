#pragma once
// The sort helpers of the list columns.
#include <string>
#include <string_view>

// -1, 0 or 1.
int SignOf(double x);
// The leading decimal digits of `text`; "0" when it begins with none.
std::string LeadingDigits(const std::string& text);

// The order of names in the lists: ASCII letters folded (A-Z), every other character by
// its code in the system's code page: GBK on the target systems, which puts the common
// Chinese characters in pinyin order (暴风, 金山, 搜狗, 迅雷). < 0, 0 or > 0; a name that
// begins the other goes first. Without a code page, characters go by their UTF-8 bytes.
int CompareNames(std::string_view a, std::string_view b);

// Turns one character (UTF-8, not ASCII) into its bytes in the code page; empty when the
// code page has none for it. The platform installs it with its services.
using CodePageEncoder = std::string (*)(std::string_view character);
void SetNameCodePage(CodePageEncoder encoder);
