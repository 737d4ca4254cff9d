/*
 * Keeps one process-wide descriptor pool and fills it from serialized file descriptors. A build
 * parses the bytes first, then holds the mutex while it looks the file up by name and builds it
 * only when absent, so a later call for the same name gets the descriptor already there.
 */
#include "messages/runtime/Descriptors.h"

#include <google/protobuf/descriptor.pb.h>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Core::Proto {

namespace {

::google::protobuf::DescriptorPool& Pool() {
    static ::google::protobuf::DescriptorPool pool;
    return pool;
}

std::mutex& PoolMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

const ::google::protobuf::DescriptorPool& MessagePool() {
    return Pool();
}

const ::google::protobuf::FileDescriptor* BuildFileDescriptor(std::string_view serialized) {
    ::google::protobuf::FileDescriptorProto proto;
    if (!proto.ParseFromArray(serialized.data(), static_cast<int>(serialized.size()))) {
        throw std::logic_error("embedded file descriptor does not parse");
    }
    const std::lock_guard<std::mutex> lock(PoolMutex());
    const ::google::protobuf::FileDescriptor* file = Pool().FindFileByName(proto.name());
    if (file == nullptr) {
        file = Pool().BuildFile(proto);
    }
    // BuildFile gives null when, for example, an imported file is not yet in the pool.
    if (file == nullptr) {
        throw std::logic_error("embedded file descriptor does not build: " + proto.name());
    }
    return file;
}

} // namespace Core::Proto
