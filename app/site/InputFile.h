// The bytes of an input. A regular file is mapped, not copied (unless small); should another
// program cut it short meanwhile, the lost pages read as zeros instead of killing the tool, and
// Changed() tells the caller to throw the result away. Anything else is read whole into memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct stat;

namespace scrivlet {

// Pipes, sockets and devices may never end; past this many bytes they are refused.
inline constexpr std::size_t StreamInputLimit = std::size_t(1) << 30;
inline constexpr const char* StreamInputLimitText = "1 GiB";
// Regular files up to this size are read into memory rather than mapped.
inline constexpr std::size_t SmallFile = std::size_t(64) * 1024;

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Reads the file at Path. False with the reason in Error (the text after "FILE: "). With
    // RegularOnly, anything but a regular file is refused without waiting on it (a FIFO).
    bool Open(const std::string& path, std::string& error, bool regularOnly = false);

    static constexpr const char* NotRegularText = "not a regular file, passed over";
    static constexpr const char* DanglingLinkText =
        "a dangling symbolic link (the file it points to does not exist)";
    // Reads descriptor Fd from where it stands to its end; the caller keeps it open.
    bool Read(int fd, std::string& error);

    std::string_view Bytes() const { return FView; }
    // True when the file was cut short or written to since it was opened: Bytes() is then not
    // what the file held, and whatever was made from it must not be kept.
    bool Changed() const;
    // True as soon as part of a mapped file was lost: from there on Bytes() reads zeros.
    // Cheap enough to ask before every write of the page.
    bool Lost() const;
    // Copies up to Size of Bytes() from Offset into To and returns how many, fewer only at the
    // end. A mapped file is read with pread, so pages read this way are never faulted in; one
    // that gives fewer than it held counts as Changed().
    std::size_t ReadAt(std::size_t offset, char* to, std::size_t size);
    // True when Path names the file being read, through any link.
    bool IsFile(const std::string& path) const;
    bool IsDescriptorFile(int fd) const;
    // True when Bytes() is a mapping of the file, which ReadAt reads faster than it is touched.
    bool Mapped() const { return FMapping != nullptr; }
    // Gives the memory back once the bytes have been copied elsewhere.
    void Release();
    // Gives back the memory of the bytes before Offset (whole pages of it) while the rest is
    // still being read; those bytes must not be read again.
    void ReleaseBefore(std::size_t offset);

    static constexpr const char* ChangedText = "changed while it was read";

private:
    bool IsStateOf(const struct stat& other) const;
    bool ReadSmall(std::size_t fileSize, std::string& error);
    bool Map(std::size_t fileSize, std::size_t offset);
    // Exact: Limit is the size the file had, not a cap.
    bool ReadStream(std::size_t limit, bool exact, std::string& error);
    bool Reserve(std::size_t wanted);

    // The change time too: a file rewritten in place can have its modification time set back.
    struct FileState {
        long long Size = 0, Seconds = 0, Nanoseconds = 0, ChangeSeconds = 0, ChangeNanoseconds = 0;
        unsigned long long Inode = 0;
        bool operator==(const FileState&) const = default;
    };
    static FileState StateOf(const struct stat& st);

    int FFd = -1;
    bool FOwnsFd = false;
    FileState FBefore;
    bool FRegular = false;
    bool FShortRead = false;
    bool FLostOnce = false;
    void* FMapping = nullptr;
    std::size_t FMappingSize = 0;
    int FMappingSlot = -1;
    void* FBuffer = nullptr;
    std::size_t FBufferSpan = 0;
    char* FData = nullptr;
    std::size_t FSize = 0, FCapacity = 0;
    std::string FCopy;
    std::string_view FView;
};

} // namespace scrivlet
