#pragma once
#include <string>

#include "platform/ModalAnswerer.h"

namespace korvalinx {

// The application's message box: the text, the caption, OK or OK + Cancel,
// no icon, modal. Escape and the close button answer Cancel.
MessageResult ShowMessage(const std::string& text, const std::string& caption,
                          MessageButtons buttons = MessageButtons::Ok);

// Shows the message box (OK only) on the user-interface thread, from any
// thread: queued to the event loop and, while a capture holds the input,
// shown after it has ended, in its place among the held input (InputHold).
// For what another thread or a child process has to say.
void QueueMessage(const std::string& text, const std::string& caption);

}  // namespace korvalinx
