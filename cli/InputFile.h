// The bytes of an input, read whole into memory: a snapshot that later changes to the file
// cannot reach (a mapping would fault if the file were cut short while it is converted).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

// Pipes, sockets and devices may never end; past this many bytes they are refused.
inline constexpr std::size_t StreamInputLimit = std::size_t(1) << 30;
inline constexpr const char* StreamInputLimitText = "1 GiB";

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Reads the file at Path. False with the reason in Error (the text after "FILE: ").
    bool Open(const std::string& path, std::string& error);
    // Reads descriptor Fd from where it stands to its end, leaving it open.
    bool Read(int fd, std::string& error);

    std::string_view Bytes() const { return {Data, Size}; }
    // Gives the memory back once the bytes have been copied elsewhere.
    void Release();

private:
    bool Grow(std::size_t capacity);

    char* Data = nullptr;
    std::size_t Size = 0, Capacity = 0;
};

} // namespace scrivlet
