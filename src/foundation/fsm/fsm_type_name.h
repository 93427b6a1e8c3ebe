#pragma once
// The plain class name of a state object ("PlayerJumpState"), for the state machine's log line.
#include <string>
#include <typeinfo>

std::string FsmTypeName(const std::type_info& type);
