// Full redraws of an 800x480 page: 1,000 static records (no pictures), 50 pictures of 200x200
// (each decoded once, not at every paint), and ten 800x480 bitmaps of 1.15 MB each under the
// stamps a disk and a USB stick give.
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/drawrenderer.h"
#include "editor/staticshapes.h"
#include "editor/velmview.h"
#include "platform/bmp.h"
#include "platform/gbk.h"
#include "platform/picturefile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

struct Page {
    std::unique_ptr<CVELMDoc> doc;
    std::unique_ptr<CVELMView> view;
    Page()
    {
        theApp().m_nWidth = 800;
        theApp().m_nHeight = 480;
        theApp().m_arrPageInfo = {CHuaTypeGraph::Make(1, 2, 0, 0xFFFFFF, 0)};
        doc = std::make_unique<CVELMDoc>();
        view = std::make_unique<CVELMView>();
        view->SetDocument(doc.get());
    }
};

std::shared_ptr<CDrawTypeGraph> staticRecord(int i)
{
    editor::CreatePresets presets;
    presets.fillStyle = i % 2;
    presets.newFore = uint32_t(i * 2654435761u) & 0xFFFFFF;
    const QPoint at((i * 37) % 760, (i * 53) % 440);
    const int kinds[] = {0x30, 0x31, 0x32, 0x33, 0x35, 0x36};
    const int kind = kinds[i % 6];
    if (kind != 0x33) {
        auto g = editor::MakeDragShape(kind, at, presets);
        g->m_ptEnd = at + QPoint(40, 30);
        return g;
    }
    std::array<int32_t, 30> attr{};
    attr[0] = 0x33;
    attr[10] = 0x86;
    attr[11] = 16;
    attr[12] = 2;
    attr[14] = 400;
    attr[29] = 2;
    std::array<uint32_t, 10> color{};
    auto g = std::make_shared<CDrawTypeGraph>(at, at + QPoint(10, 10), attr, color);
    g->SetTextSlot(0, platform::gbk::fromUnicode(QStringLiteral("宋体")));
    g->SetTextSlot(1, platform::gbk::fromUnicode(QStringLiteral("温度 %1℃").arg(i)));
    return g;
}

// A static picture record that draws the picture file name in box.
std::shared_ptr<CDrawTypeGraph> pictureRecord(const QString &name, QRect box)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x34;
    attr[28] = 1;
    auto g = std::make_shared<CDrawTypeGraph>(box.topLeft(), box.topLeft() + QPoint(box.width(), box.height()), attr,
                                              std::array<uint32_t, 10>{});
    g->SetNameSlot(0, name.toLatin1());
    return g;
}

void BM_Redraw1000Static(benchmark::State &state)
{
    Page page;
    for (int i = 0; i < 1000; ++i)
        page.view->m_arrGraph.append(staticRecord(i));
    for (auto _ : state)
        page.view->OnDraw();
}
BENCHMARK(BM_Redraw1000Static)->Unit(benchmark::kMillisecond);

void BM_Redraw50Pictures(benchmark::State &state)
{
    QTemporaryDir dir;
    theApp().m_strProjectDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("图片文件"));
    Page page;
    for (int i = 0; i < 50; ++i) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(qRgb(i * 5, 255 - i * 5, 128));
        const QString name = QStringLiteral("p%1.png").arg(i);
        img.save(theApp().PictureDir() + QLatin1Char('/') + name);
        page.view->m_arrGraph.append(pictureRecord(name, QRect((i * 97) % 600, (i * 61) % 280, 200, 200)));
    }
    for (auto _ : state)
        page.view->OnDraw();
}
BENCHMARK(BM_Redraw50Pictures)->Unit(benchmark::kMillisecond);

// Ten 24-bit 800x480 bitmaps (1,152,054 bytes each) in 160x96 boxes. Argument 0: the stamps of a
// disk, whose times tell a rewrite (an entry-change time of its own, to the nanosecond). Argument
// 1: those of a FAT stick, one time for both in two-second steps. Argument 2: the FAT stick where
// no change notice can be had, so that each redraw compares the bytes. "reads" is the picture
// files a redraw reads.
void BM_RedrawTenStickPictures(benchmark::State &state)
{
    using platform::PictureCache;
    QTemporaryDir dir;
    theApp().m_strProjectDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("图片文件"));
    Page page;
    for (int i = 0; i < 10; ++i) {
        QImage img(800, 480, QImage::Format_RGB32);
        img.fill(qRgb(i * 20, 255 - i * 20, 128));
        const QString name = QStringLiteral("p%1.bmp").arg(i);
        QFile f(theApp().PictureDir() + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(platform::bmp::encode(img, 24)) != 1'152'054) {
            state.SkipWithError("cannot write the pictures");
            return;
        }
        page.view->m_arrGraph.append(pictureRecord(name, QRect((i % 5) * 160, (i / 5) * 96, 160, 96)));
    }
    const bool fat = state.range(0) >= 1;
    PictureCache::SetChangeNotices(state.range(0) != 2);
    const qint64 anHourAgo = (QDateTime::currentSecsSinceEpoch() / 2 * 2 - 3600) * 1'000'000'000LL;
    PictureCache::Clear();
    PictureCache::SetStampReader([=](const QString &path) {
        auto stamp = PictureCache::ReadStamp(path);
        if (stamp) {
            stamp->modifiedNs = fat ? anHourAgo : anHourAgo + 123'456'789;
            stamp->changedNs = fat ? anHourAgo : anHourAgo + 3'123'456'789;
        }
        return stamp;
    });
    page.view->OnDraw();
    const quint64 reads = PictureCache::DrawReads();
    for (auto _ : state)
        page.view->OnDraw();
    state.counters["reads"] = benchmark::Counter(double(PictureCache::DrawReads() - reads), benchmark::Counter::kAvgIterations);
    PictureCache::SetStampReader({});
    PictureCache::SetChangeNotices(true);
    PictureCache::Clear();
}
BENCHMARK(BM_RedrawTenStickPictures)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
