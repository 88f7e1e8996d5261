// One iconv conversion to UTF-8, in slices so the output grows with the text.
#include "app/files/NamedEncoding.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace scrivlet {

namespace {

// Reads text in an encoding known to iconv by name and turns it into UTF-8. Converter owns the
// iconv descriptor: it closes only one that opened, and cannot be copied, since two owners would
// close it twice. DecodeNamedEncoding runs it over a growing buffer, then drops a leading mark and
// refuses U+0000. Failures come back in Error with the text empty.
class Converter {
public:
    explicit Converter(const std::string& from) : FCd(iconv_open("UTF-8", from.c_str())) {}
    ~Converter() {
        if (Opened())
            iconv_close(FCd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Opened() const { return FCd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return FCd; }

private:
    iconv_t FCd;
};

std::string Hex(unsigned char b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

} // namespace

bool EncodingKnown(const std::string& name) {
    return !name.empty() && Converter(name).Opened();
}

NamedDecoding DecodeNamedEncoding(std::string_view bytes, const std::string& name) {
    NamedDecoding result;
    const Converter converter(name);
    if (!converter.Opened()) {
        result.Error = "no such encoding: " + name;
        return result;
    }
    std::string& out = result.Utf8;
    // Most text needs about as many UTF-8 bytes as it has; more is added as it fills.
    out.resize(bytes.size() + bytes.size() / 4 + 16);
    // iconv's interface takes a char* for its input but never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    for (;;) {
        // Worked out anew on each pass, because growing the string may move its buffer; the count
        // in used stays valid.
        char* o = out.data() + used;
        std::size_t outLeft = out.size() - used;
        // A null input is iconv's call to flush its state, so empty bytes finish on the first
        // pass.
        const std::size_t r = iconv(converter.Get(), inLeft ? &in : nullptr, &inLeft, &o, &outLeft);
        used = static_cast<std::size_t>(o - out.data());
        if (r != static_cast<std::size_t>(-1) && inLeft == 0)
            break;
        // The output is full, but iconv has moved in past what it converted, so the next pass
        // carries on from there. For 100 bytes the buffer starts at 141 and grows to 275.
        if (r == static_cast<std::size_t>(-1) && errno == E2BIG) {
            out.resize(out.size() + out.size() / 2 + 64);
            continue;
        }
        // On a bad sequence iconv leaves in at its first byte, which gives the offset.
        result.Offset = static_cast<std::size_t>(in - bytes.data());
        result.Error = errno == EINVAL ? "not valid " + name + " (it ends inside a character)"
                                       : "not valid " + name + " (byte " +
                                             Hex(static_cast<unsigned char>(bytes[result.Offset])) +
                                             " at " + std::to_string(result.Offset) + ")";
        out.clear();
        return result;
    }
    // Must precede the search for NUL: the unused tail of the buffer is filled with zeros and
    // would get every text refused.
    out.resize(used);
    if (out.starts_with("\xEF\xBB\xBF"))
        out.erase(0, 3);
    if (out.find('\0') != std::string::npos) {
        result.Error = "not a text file (it holds U+0000)";
        out.clear();
    }
    return result;
}

const std::vector<CommonEncoding>& CommonEncodings() {
    static const std::vector<CommonEncoding> list = {
        {"windows-1252", "Western European"},
        {"windows-1250", "Central European"},
        {"windows-1251", "Cyrillic"},
        {"koi8-r", "Cyrillic (KOI8-R)"},
        {"windows-1253", "Greek"},
        {"windows-1254", "Turkish"},
        {"windows-1257", "Baltic"},
        {"iso-8859-2", "Central European (ISO)"},
        {"iso-8859-15", "Western European with the euro sign (ISO)"},
        {"cp850", "Western European (DOS)"},
        {"UTF-8", "Unicode"},
    };
    return list;
}

} // namespace scrivlet
