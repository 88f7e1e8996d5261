// The tool's messages on standard error: each line written whole, even when several
// conversions run at once, and file names shown so that they cannot drive the terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace scrivlet {

// Name as ls -b shows it: control characters (also C1 and bytes that are not UTF-8) as
// backslash escapes such as \n or \033, a backslash doubled; everything else unchanged.
std::string Shown(std::string_view name);

// "scrivlet-convert: " and Line, as one write.
void Say(std::string_view line);
// Lines said from now on go to Sink (without the tool's name) instead of standard error; an
// empty Sink puts standard error back. Called from whichever thread says the line.
void SetMessageSink(std::function<void(std::string_view)> sink);
// "scrivlet-convert: NAME: WHY" with Name shown escaped.
void Report(std::string_view name, std::string_view why);

// A line on a terminal that the next message or progress line replaces; never in a file.
void ShowProgress(std::string_view line);
void ClearProgress();

} // namespace scrivlet
