// The bytes of an input. A regular file is mapped, not copied; should another program cut it
// short meanwhile, the lost pages read as zeros instead of killing the tool, and Changed()
// tells the caller to throw the result away. Anything else is read whole into memory.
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
    // Reads descriptor Fd from where it stands to its end; the caller keeps it open.
    bool Read(int fd, std::string& error);

    std::string_view Bytes() const { return View; }
    // True when the file was cut short or written to since it was opened: Bytes() is then not
    // what the file held, and whatever was made from it must not be kept.
    bool Changed() const;
    // Gives the memory back once the bytes have been copied elsewhere.
    void Release();
    // Gives back the memory of the bytes before Offset (whole pages of it) while the rest is
    // still being read; those bytes must not be read again.
    void ReleaseBefore(std::size_t offset);

    static constexpr const char* ChangedText = "changed while it was read";

private:
    bool Map(int fd, std::size_t size, std::size_t offset);
    // Exact: Limit is the size the file had, not a cap.
    bool ReadStream(int fd, std::size_t limit, bool exact, std::string& error);
    bool Reserve(std::size_t capacity);

    int Fd = -1;
    bool OwnsFd = false;
    struct FileState {
        long long Size = 0, Seconds = 0, Nanoseconds = 0;
        unsigned long long Inode = 0;
        bool operator==(const FileState&) const = default;
    } Before;
    bool Regular = false;
    bool ShortRead = false;
    void* Mapping = nullptr;
    std::size_t MappingSize = 0;
    void* Buffer = nullptr;
    std::size_t BufferSpan = 0;
    char* Data = nullptr;
    std::size_t Size = 0, Capacity = 0;
    std::string_view View;
};

} // namespace scrivlet
