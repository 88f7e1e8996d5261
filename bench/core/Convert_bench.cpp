// Converter throughput: the translation in process, and scrivlet-convert end to end (read,
// convert, assemble, write to /dev/null) for Windows-1252 and UTF-8 input, with its peak
// memory against the input size.
#include "Corpus.h"
#include "ProcessMemory.h"

#include "app/convert/MakePage.h"
#include "app/convert/TranslateBody.h"
#include "app/convert/TranslateFile.h"
#include "text/Windows1252.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace scrivlet;

namespace {

constexpr std::size_t CorpusBytes = 100u * 1024 * 1024;

const std::string& Corpus() {
    static const std::string corpus = bench::MakeProseCorpus(CorpusBytes);
    return corpus;
}

void BM_TranslateBody(benchmark::State& state) {
    const std::string& text = Corpus();
    std::size_t bodySize = 0;
    for (auto _ : state) {
        TranslatedBody body = TranslateBody(text);
        benchmark::DoNotOptimize(body.Body.data());
        bodySize = body.Body.size();
    }
    state.counters["body_per_input"] =
        static_cast<double>(bodySize) / static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TranslateBody)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WebPageFor(benchmark::State& state) {
    const std::string& text = Corpus();
    for (auto _ : state) {
        std::string page = WebPageFor(text);
        benchmark::DoNotOptimize(page.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WebPageFor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same text as UTF-8: what most files on Linux hold.
const std::string& Utf8Corpus() {
    static const std::string corpus = [] {
        std::string out;
        out.reserve(Corpus().size() + Corpus().size() / 16);
        for (const char c : Corpus()) {
            const char16_t u = Win1252ToUnicode(static_cast<unsigned char>(c));
            if (u < 0x80) {
                out += static_cast<char>(u);
            } else if (u < 0x800) {
                out += static_cast<char>(0xC0 | (u >> 6));
                out += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (u >> 12));
                out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return out;
    }();
    return corpus;
}

// Runs the tool as a user would, output to /dev/null, on the corpus in Windows-1252 (argument
// 0) or UTF-8 (1). Bytes processed count the Windows-1252 size for both, so the rates compare
// the same text.
void BM_ConvertToolEndToEnd(benchmark::State& state) {
    const std::string input = "/tmp/scrivlet-bench-corpus.txt";
    const std::string& bytes = state.range(0) == 0 ? Corpus() : Utf8Corpus();
    {
        FILE* f = std::fopen(input.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    long peakKb = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {SCRIVLET_CONVERT_EXE, input.c_str(), nullptr};
        pid_t pid;
        const auto start = std::chrono::steady_clock::now();
        if (posix_spawn(&pid, SCRIVLET_CONVERT_EXE, &actions, nullptr,
                        const_cast<char* const*>(argv), environ) != 0) {
            state.SkipWithError("cannot start scrivlet-convert");
            break;
        }
        int status = 0;
        long sampled = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            sampled = std::max(sampled, bench::HighWaterKb(pid));
            usleep(200);
        }
        const auto stop = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("scrivlet-convert failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        peakKb = std::max(peakKb, sampled);
    }
    std::remove(input.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["peak_per_input"] =
        static_cast<double>(peakKb) * 1024.0 / static_cast<double>(bytes.size());
}
BENCHMARK(BM_ConvertToolEndToEnd)
    ->ArgName("utf8")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

namespace {

class DiscardSink : public ByteSink {
public:
    void Write(const char* data, std::size_t size) override {
        benchmark::DoNotOptimize(data);
        Bytes += size;
    }
    std::size_t Bytes = 0;
};

// The scan alone, into a sink that keeps nothing: what the translation costs without the
// memory for its result.
void BM_TranslateBodyToSink(benchmark::State& state) {
    const std::string& text = Corpus();
    for (auto _ : state) {
        DiscardSink sink;
        TranslateBodyTo(text, sink);
        benchmark::DoNotOptimize(sink.Bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TranslateBodyToSink)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The one pass over a file's bytes (decoding, line breaks, translation), after the encoding
// check, for both encodings of the same text.
void BM_TranslateFileBytesToSink(benchmark::State& state) {
    const bool utf8 = state.range(0) != 0;
    const std::string& bytes = utf8 ? Utf8Corpus() : Corpus();
    for (auto _ : state) {
        DiscardSink sink;
        TranslateFileBytesTo(bytes, utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252, sink);
        benchmark::DoNotOptimize(sink.Bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
}
BENCHMARK(BM_TranslateFileBytesToSink)
    ->ArgName("utf8")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Deciding the encoding: one pass through the UTF-8 check.
void BM_DetectEncodingUtf8(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectEncoding(Utf8Corpus()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Utf8Corpus().size()));
}
BENCHMARK(BM_DetectEncodingUtf8)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
