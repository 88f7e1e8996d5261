// One lock and one write per line, so messages of parallel jobs never mix within a line.
#include "app/site/Messages.h"

#include "text/Utf8.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace scrivlet {

namespace {

// Guards progressShown and messageSink, and is also held across the write itself, so the flag
// matches what stands on the terminal.
std::mutex lineLock;
bool progressShown = false;
std::function<void(std::string_view)> messageSink;

// Goes on after a partial write until nothing is left. An interrupted write is tried again; on
// another error the rest of the text is dropped without a word.
void WriteAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(2, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Writes three digits even for small values, so a digit that follows in the name cannot be read as
// part of the escape: 0x1B gives 0, 3 and 3, shown as \033.
void Octal(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Erases the progress line so that a message takes its place.
constexpr std::string_view EraseLine = "\r\033[K";

} // namespace

std::string Shown(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '\\')
                out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        constexpr std::string_view Named = "abtnvfr";
        if (byte >= '\a' && byte <= '\r') {
            out += '\\';
            // The range runs from 7 to 13 in the order of Named: a newline is 10, so index 3 picks
            // 'n'.
            out += Named[byte - '\a'];
            ++i;
            continue;
        }
        // U+0080 to U+009F are C1 controls.
        char32_t cp = 0;
        const unsigned length = DecodeUtf8(reinterpret_cast<const unsigned char*>(name.data() + i),
                                           name.size() - i, cp);
        if (length > 0 && cp >= 0xA0) {
            out.append(name.substr(i, length));
            i += length;
            continue;
        }
        // One byte is escaped and decoding starts again at the next, so U+0085, the bytes C2 85,
        // comes out as \302\205.
        Octal(out, byte);
        ++i;
    }
    return out;
}

void SetMessageSink(std::function<void(std::string_view)> sink) {
    const std::lock_guard<std::mutex> held(lineLock);
    messageSink = std::move(sink);
}

void Say(std::string_view line) {
    {
        const std::lock_guard<std::mutex> held(lineLock);
        if (messageSink) {
            // Runs with lineLock held, so a sink must not call Say, Report or SetMessageSink
            // itself: the lock is not recursive.
            messageSink(line);
            return;
        }
    }
    std::string whole;
    whole.reserve(line.size() + 24);
    whole += "scrivlet-convert: ";
    whole += line;
    whole += '\n';
    const std::lock_guard<std::mutex> held(lineLock);
    if (progressShown) {
        whole.insert(0, EraseLine);
        progressShown = false;
    }
    WriteAll(whole);
}

void Report(std::string_view name, std::string_view why) {
    std::string line = Shown(name);
    line += ": ";
    line += why;
    Say(line);
}

void ShowProgress(std::string_view line) {
    std::string whole(EraseLine);
    whole += "scrivlet-convert: ";
    whole += line;
    // No newline is added, so the cursor stays on this line and EraseLine can clear it later.
    const std::lock_guard<std::mutex> held(lineLock);
    WriteAll(whole);
    progressShown = true;
}

void ClearProgress() {
    const std::lock_guard<std::mutex> held(lineLock);
    if (progressShown)
        WriteAll(EraseLine);
    progressShown = false;
}

} // namespace scrivlet
