/*
 * Gives each object an id and a life token, nulled at destruction.
 */
#include "engine/core/Object.h"

namespace hr {
namespace {
std::uint64_t nextId = 1;
}

Object::Object() : life_(std::make_shared<detail::Life>(detail::Life{this})), id_(nextId++) {}

Object::~Object() { life_->object = nullptr; }

}  // namespace hr
