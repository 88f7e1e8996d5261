// The convert command: a complete web page from the source pane's text.
#pragma once

#include "app/convert/ByteSink.h"
#include "app/convert/PaneLines.h"
#include "app/files/TextEncoding.h"

#include <string>
#include <string_view>

namespace scrivlet {

// The message a conversion of the empty text leaves in the result pane.
inline constexpr std::string_view NoTextMessage = "No Text to Convert";

// Runs the convert steps over the two panes' texts, in order: translate the source, frame the
// body with closing tags, trailer, headline and head block. An empty first source line is
// replaced by the maker's promotional line (the source pane changes too). Returns true when
// the result buttons are to be enabled, i.e. when there was text to convert.
bool MakeWebPage(PaneLines& source, PaneLines& result);

// The page text for a source that is not empty, as MakeWebPage leaves it in an empty result
// pane.
std::string WebPageFor(std::string source);

// Writes the same page to Sink piece by piece, without holding it: the body is translated
// straight into the sink. Source must not be empty.
void WriteWebPage(std::string_view source, ByteSink& sink);

// The same page for the pane text a file's bytes stand for (see TranslateFile.h), decoded
// as it is translated. False, with nothing written, when that text is empty.
bool WriteWebPageFromFile(std::string_view bytes, TextEncoding encoding, ByteSink& sink);

// The parts of the frame, exposed for the tool's tests and the title handling.
std::string PromotionalLine();
std::string HeadBlock(std::string_view titleLine);
std::string Headline(std::string_view titleLine);
std::string Trailer(std::size_t count);

} // namespace scrivlet
