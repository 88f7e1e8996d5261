// One input read and decided on as text, the same way for a conversion and for --check.
#pragma once

#include "app/convert/PageOptions.h"
#include "app/files/FileTextRule.h"
#include "app/site/InputFile.h"

#include <string>
#include <string_view>

namespace scrivlet {

struct InputText {
    PageOptions How;
    InputFile File;
    FileText Read;
    std::string Name; // as messages show it: "standard input" for "-"

    std::string_view Text() const { return Read.Text(File.Bytes()); }
};

// How the input may be opened: a file found in a tree must be a regular file, never a FIFO
// that would wait for a writer.
enum class InputKind { Any, RegularOnly };

// Reads Input ("-": standard input) and decides its text. False with the whole message
// ("NAME: why") when it cannot be read, is not text, holds no text or changed meanwhile.
// The hint for another code page is told on standard error.
bool OpenInputText(const std::string& input, InputKind kind, InputText& source, std::string& error);

// False, with the message, when the input was cut short or written to since it was opened:
// what was made of it is then not its page.
bool Unchanged(const InputText& source, std::string& error);

// "standard input" for "-", else the name itself.
std::string DisplayName(const std::string& input);

} // namespace scrivlet
