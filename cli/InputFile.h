// The bytes of an input: a regular file is mapped, not copied; a pipe is read whole.
#pragma once

#include <string>
#include <string_view>

namespace scrivlet {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // False with the system's reason in Error.
    bool Open(const std::string& Path, std::string& Error);
    std::string_view Bytes() const { return View; }

private:
    void* Mapping = nullptr;
    std::size_t MappingSize = 0;
    std::string Buffer;
    std::string_view View;
};

} // namespace scrivlet
