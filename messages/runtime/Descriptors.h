#pragma once

#include <google/protobuf/descriptor.h>
#include <string_view>

namespace Core::Proto {

// The descriptor pool of the message classes' schema files (separate from the runtime's generated pool).
const ::google::protobuf::DescriptorPool& MessagePool();

// Builds a file descriptor into MessagePool() from its serialized FileDescriptorProto. The files it imports
// must have been built first. Safe to call from several threads at once; each descriptor holder calls it
// once.
const ::google::protobuf::FileDescriptor* BuildFileDescriptor(std::string_view serialized);

} // namespace Core::Proto
