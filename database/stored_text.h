// Names and comments as records store them, cleaned where they come in from
// outside (a project list, a rule, the launcher's command, an argument).
#pragma once

#include <string>
#include <string_view>

namespace hr {

// `text` up to its first NUL (a stored text ends there, as the older
// program read it), with every other control byte (C0 and DEL) a blank: a
// name holds no line break, and a report printed to a terminal cannot
// retitle or redraw it.
std::string StoredText(std::string_view text);

}  // namespace hr
