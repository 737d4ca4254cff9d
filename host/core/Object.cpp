/*
 * Gives each new object, copies included, the next id and an anchor of its own.
 */
#include "host/core/Object.h"

#include <atomic>

namespace Host {

namespace {
std::atomic<ObjectId> g_nextId{1};
}

Object::Object()
    : id_(g_nextId.fetch_add(1, std::memory_order_relaxed)), anchor_(std::make_shared<detail::Anchor>()) {
    anchor_->id = id_;
}

Object::Object(const Object&) : Object() {}

Object::~Object() = default;

} // namespace Host
