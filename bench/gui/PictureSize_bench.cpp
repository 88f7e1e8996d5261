// Reading a large photo's size for Picture...: from its header, never decoding it.
#include "app/commands/qt/PictureFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace scrivlet {
namespace {

void BM_PictureSize24Megapixels(benchmark::State& state) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QImage picture(6000, 4000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(photo, "jpeg", 90);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPictureFile(photo));
    state.counters["width"] = ReadPictureFile(photo).Size.width();
}
BENCHMARK(BM_PictureSize24Megapixels)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace scrivlet
