#pragma once
// "ads_data.dat": a binary object stream holding one string, the JSON text of the placement
// counters. The stream is the serialization header (root id 1, header id -1, version 1.0), one
// string record (object id 1, a 7-bit length prefix and UTF-8 bytes) and the message end. Bytes
// after the message end are ignored.
#include <cstddef>
#include <optional>
#include <string>

namespace game::ads_file {

// The longest string a file may hold; a longer length prefix is a damaged file.
constexpr size_t kMaxTextBytes = 8u << 20;

std::string Encode(const std::string& text);
// The root string; nullopt with the reason in `why` when the bytes are not such a stream.
std::optional<std::string> Decode(const std::string& bytes, std::string* why = nullptr);

}  // namespace game::ads_file
