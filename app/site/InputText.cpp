// Opening an input and taking its text by the file rule; memory is given back as it is read.
#include "app/site/InputText.h"

#include "app/convert/MakePage.h"
#include "app/convert/TranslateFile.h"
#include "app/site/Messages.h"

namespace scrivlet {

std::string DisplayName(const std::string& input) {
    return input == "-" ? "standard input" : input;
}

bool Unchanged(const InputText& source, std::string& error) {
    if (!source.File.Changed())
        return true;
    error = Shown(source.Name) + ": " + InputFile::ChangedText;
    return false;
}

bool OpenInputText(const std::string& input, InputKind kind, InputText& source,
                   std::string& error) {
    source.Name = DisplayName(input);
    InputFile& file = source.File;
    std::string why;
    const bool opened =
        input == "-" ? file.Read(0, why) : file.Open(input, why, kind == InputKind::RegularOnly);
    if (!opened) {
        error = Shown(source.Name) + ": " + why;
        return false;
    }
    FileBytes bytes{file.Bytes(), nullptr, [&file](std::size_t at) { file.ReleaseBefore(at); }};
    if (file.Mapped())
        bytes.ReadAt = [&file](std::size_t at, char* to, std::size_t size) {
            return file.ReadAt(at, to, size);
        };
    source.Read = ReadFileText(bytes, source.How.Encoding);
    if (source.Read.Decoded)
        file.Release();
    // Zeros read in place of a lost part must not be taken for the file's content.
    if (!Unchanged(source, error))
        return false;
    if (source.Read.Refusal.empty() && PaneTextIsEmpty(source.Text(), source.Read.Encoding))
        source.Read.Refusal = NoTextMessage;
    if (!source.Read.Refusal.empty()) {
        error = Shown(source.Name) + ": " + source.Read.Refusal;
        return false;
    }
    if (const std::string hint = EncodingHintLine(source.Read.Hint); !hint.empty())
        Report(source.Name, hint);
    return true;
}

} // namespace scrivlet
