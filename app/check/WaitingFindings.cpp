// A queue in memory behind a queue in a file: what is in the file is always the older part.
#include "app/check/WaitingFindings.h"

#include <cstdint>

namespace scrivlet {

namespace {

struct Record {
    std::uint64_t Line, Until, Size;
    std::uint32_t Kind;
};

} // namespace

WaitingFindings::~WaitingFindings() {
    if (FFile)
        std::fclose(FFile);
}

void WaitingFindings::Push(Finding finding) {
    FHeldBytes += sizeof(Finding) + finding.Message.capacity();
    FHeld.push_back(std::move(finding));
    if (FHeldBytes > FLimit)
        Spill();
}

// Without a file they all stay in memory: slower to none, only larger.
void WaitingFindings::Spill() {
    if (!FFile && !(FFile = std::tmpfile()))
        return;
    std::fseek(FFile, FWrite, SEEK_SET);
    for (const Finding& f : FHeld) {
        const Record r{f.Line, f.Until, f.Message.size(), static_cast<std::uint32_t>(f.Kind)};
        if (std::fwrite(&r, sizeof r, 1, FFile) != 1 ||
            std::fwrite(f.Message.data(), 1, f.Message.size(), FFile) != f.Message.size())
            return; // the file is full: what is not written yet stays in memory
        FWrite += static_cast<long>(sizeof r + f.Message.size());
        ++FInFile;
        FHeld.pop_front();
    }
    FHeldBytes = 0;
}

// Read back a batch at a time: one seek for many findings.
void WaitingFindings::ReadBack() {
    std::fseek(FFile, FRead, SEEK_SET);
    for (std::size_t bytes = 0; FInFile > 0 && (FFromFile.empty() || bytes < FLimit / 8);
         --FInFile) {
        Record r{};
        Finding f;
        if (std::fread(&r, sizeof r, 1, FFile) == 1) {
            f.Message.resize(r.Size);
            if (std::fread(f.Message.data(), 1, r.Size, FFile) != r.Size)
                f.Message.clear();
        }
        f.Line = r.Line;
        f.Until = r.Until;
        f.Kind = static_cast<FindingKind>(r.Kind);
        FRead += static_cast<long>(sizeof r + r.Size);
        bytes += sizeof(Finding) + r.Size;
        FFromFile.push_back(std::move(f));
    }
}

const Finding& WaitingFindings::Front() {
    if (FFromFile.empty() && FInFile > 0)
        ReadBack();
    return FFromFile.empty() ? FHeld.front() : FFromFile.front();
}

void WaitingFindings::Pop() {
    if (!FFromFile.empty()) {
        FFromFile.pop_front();
        return;
    }
    FHeldBytes -= std::min(FHeldBytes, sizeof(Finding) + FHeld.front().Message.capacity());
    FHeld.pop_front();
}

} // namespace scrivlet
