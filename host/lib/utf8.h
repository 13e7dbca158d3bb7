// UTF-8, the encoding of every name and message of the host, and the UTF-16
// of the Windows wide calls. Invalid sequences become U+FFFD.
#pragma once

#include <string>

namespace host {

std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

}  // namespace host
