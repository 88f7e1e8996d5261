// A destination for bytes produced piece by piece (a string, a file, a pipe).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
};

inline void WriteText(ByteSink& sink, std::string_view s) {
    sink.Write(s.data(), s.size());
}

class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& target) : FTarget(target) {}
    void Write(const char* data, std::size_t size) override { FTarget.append(data, size); }

private:
    std::string& FTarget;
};

} // namespace scrivlet
