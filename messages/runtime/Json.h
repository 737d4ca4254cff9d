#pragma once

#include <google/protobuf/descriptor.h>
#include <string>
#include <string_view>

namespace Core::Proto {

// The diagnostic text of a message: the proto3 JSON mapping printed by the runtime's JSON printer from a
// dynamic message of `type` parsed from `bytes` (the message's own serialisation). Strings holding invalid
// UTF-8 are decoded leniently (each invalid sequence becomes U+FFFD), so the text form never fails.
std::string ToJson(const ::google::protobuf::Descriptor* type, std::string_view bytes);

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string DecodeUtf8Leniently(std::string_view text);

} // namespace Core::Proto
