#pragma once
// The one form in which the port layer hands a message on: a text and its
// caption, shown by whoever receives it (the window, a queue for the message
// loop, a test's record).

#include <functional>
#include <string>

namespace korvalinx {

using MessageFn = std::function<void(const std::string& text, const std::string& caption)>;

}  // namespace korvalinx
