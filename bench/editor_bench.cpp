// Full redraws of an 800x480 page: 1,000 static records (no pictures), and 50 pictures of
// 200x200 (each decoded once, not at every paint).
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/drawrenderer.h"
#include "editor/staticshapes.h"
#include "editor/velmview.h"
#include "platform/gbk.h"

#include <QApplication>
#include <QDir>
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
        std::array<int32_t, 30> attr{};
        attr[0] = 0x34;
        attr[28] = 1;
        const QPoint at((i * 97) % 600, (i * 61) % 280);
        auto g =
            std::make_shared<CDrawTypeGraph>(at, at + QPoint(200, 200), attr, std::array<uint32_t, 10>{});
        g->SetNameSlot(0, name.toLatin1());
        page.view->m_arrGraph.append(g);
    }
    for (auto _ : state)
        page.view->OnDraw();
}
BENCHMARK(BM_Redraw50Pictures)->Unit(benchmark::kMillisecond);

} // namespace
