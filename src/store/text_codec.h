#pragma once

#include <string>
#include <string_view>

namespace tv {

// Texts are 8-bit (Latin-1) bytes in the core; the files hold them as UTF-8 so that any SQLite
// tool reads them.

// The first `size` characters of a Latin-1 text, as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1, std::size_t size);

// UTF-8 back to Latin-1. Characters beyond Latin-1 become '?'; bytes that are not UTF-8 are
// taken as Latin-1 characters themselves.
std::string Utf8ToLatin1(std::string_view utf8);

}  // namespace tv
