// Content-sized kinds across their settings: the editor's renderer and the terminal renderer of
// the display preview give a record the same end point, and the compiled command carries it.

#include "flowfixture.h"

#include "debug/terminalrender.h"
#include "editor/drawrenderer.h"
#include "platform/gdi.h"
#include "support/imagevalidator.h"

#include <QDateTime>

using namespace flowtest;

namespace {

struct SizeCase {
    const char *what;
    int kind;
    std::vector<std::pair<int, int32_t>> attrs;
    const char *text; // text slot 0
    QPoint end;       // the stored end point before drawing
};

int32_t bytes(int b0, int b1, int b2, int b3) { return b0 | b1 << 8 | b2 << 16 | b3 << 24; }

std::shared_ptr<CDrawTypeGraph> Make(const SizeCase &c, QPoint start)
{
    std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
    attr[0] = c.kind;
    attr[29] = 1;
    for (auto [i, v] : c.attrs)
        attr[size_t(i)] = v;
    std::array<uint32_t, CDrawTypeGraph::kColorCount> color{};
    color[2] = 0xFFFFFF;
    color[3] = 0x000000;
    auto r = std::make_shared<CDrawTypeGraph>(start, start + c.end, attr, color);
    r->SetTextSlot(0, platform::gbk::fromUnicode(QString::fromUtf8(c.text)));
    return r;
}

} // namespace

TEST_F(FlowTest, EditorAndTerminalRenderersSizeTextKindsAlike)
{
    const std::vector<SizeCase> cases = {
        {"number 4 digits h16", KIND_NUMBER, {{11, bytes(4, 0, 0, 16)}}, "1n", {10, 10}},
        {"number signed 5.2 h24 w10", KIND_NUMBER, {{10, 0x21}, {11, bytes(5, 2, 0, 24)}, {17, 10}}, "n", {10, 10}},
        {"number plus 3 digits h32", KIND_NUMBER, {{10, 0x32}, {11, bytes(3, 0, 0, 32)}}, "n", {10, 10}},
        {"number decimals beyond digits", KIND_NUMBER, {{11, bytes(2, 4, 0, 16)}}, "n", {10, 10}},
        {"number user box larger", KIND_NUMBER, {{11, bytes(4, 0, 0, 16)}, {13, 0x80}}, "n", {200, 90}},
        {"number user box smaller", KIND_NUMBER, {{11, bytes(4, 0, 0, 16)}, {13, 0x80}}, "n", {5, 5}},
        {"ascii 8 of 8x16", KIND_ASCII, {{11, bytes(16, 8, 0, 8)}}, "a", {10, 10}},
        {"ascii 20 of 12x24", KIND_ASCII, {{11, bytes(24, 12, 0, 20)}}, "a", {10, 10}},
        {"dynamic text spacing 3", KIND_DYNAMIC_TEXT, {{11, bytes(16, 0, 0, 6)}, {12, bytes(0, 3, 0, 0)}}, "动态", {10, 10}},
        {"dynamic text h32", KIND_DYNAMIC_TEXT, {{11, bytes(32, 0, 0, 10)}}, "文本", {10, 10}},
        {"pre-show mode 0", KIND_PRESHOW_BOX, {{11, bytes(16, 0, 0, 8)}}, "预显", {10, 10}},
        {"pre-show mode 1", KIND_PRESHOW_BOX, {{10, 1}, {11, bytes(24, 0, 0, 5)}, {12, bytes(4, 2, 0, 0)}}, "预显", {10, 10}},
        {"time H:F:S w8", KIND_TIME, {{11, bytes(0, 8, 0, 0)}}, "H:F:S", {10, 10}},
        {"time Y-M-D W w12", KIND_TIME, {{10, 1}, {11, bytes(0, 12, 0, 0)}}, "Y-M-D W", {10, 10}},
        {"qr code small", KIND_QR_CODE, {{11, 1}}, "qr", {10, 10}},
        {"qr code large", KIND_QR_CODE, {{11, 1}}, "qr", {90, 10}},
    };
    const CYanshiDrawGraph terminal(theApp().PictureDir(), [] { return QDateTime(QDate(2024, 5, 6), QTime(17, 8, 9)); });
    OpenPage &page = openPage(0, 0);
    OpenPage &popup = openPage(1, 1); // pre-show boxes belong on popup pages
    QList<std::shared_ptr<CDrawTypeGraph>> placed, popupRecords;
    int i = 0;
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint start(10 + (i % 2) * 400, 10 + (i / 2) * 55);
        ++i;
        auto editorRecord = Make(c, start);
        QImage canvas(800, 480, QImage::Format_RGB32);
        {
            platform::gdi::Dc dc(&canvas);
            editor::Draw(*editorRecord, dc);
        }
        QImage surface = debug::makeSurface(800, 480, 0);
        // A box the user set only grows in the editor, the terminal takes it as stored: they
        // agree on every record the editor has drawn.
        const bool userBox = (editorRecord->m_pAttr[13] & 0x80) && editorRecord->Kind() == KIND_NUMBER;
        if (!userBox) {
            CDrawTypeGraph fresh = *Make(c, start);
            terminal.Draw(fresh, surface);
            EXPECT_EQ(fresh.m_ptEnd, editorRecord->m_ptEnd) << "from the stored end point";
        }
        CDrawTypeGraph drawn = *editorRecord;
        terminal.Draw(drawn, surface);
        EXPECT_EQ(drawn.m_ptEnd, editorRecord->m_ptEnd) << "after the editor drew it";
        (c.kind == KIND_PRESHOW_BOX ? popupRecords : placed) << editorRecord;
    }
    // Saved from the view and compiled: the commands carry the editor's end points.
    page.view->m_arrGraph = placed;
    page.view->OnDraw();
    ASSERT_TRUE(save(page));
    popup.view->m_arrGraph = popupRecords;
    popup.view->OnDraw();
    ASSERT_TRUE(save(popup));
    placed << popupRecords;
    const Build b = compile();
    EXPECT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();
    EXPECT_VALID_IMAGE(b.image);
    for (const auto &r : placed) {
        SCOPED_TRACE(r->Kind());
        const QByteArray command = FindCommand(b.image, r->m_ptStart);
        ASSERT_FALSE(command.isEmpty());
        if (r->Kind() == KIND_QR_CODE)
            EXPECT_EQ(U16At(command, 8), r->m_ptEnd.x() - r->m_ptStart.x());
        else if (r->Kind() != KIND_TIME) {
            EXPECT_EQ(U16At(command, 8), r->m_ptEnd.x());
            EXPECT_EQ(U16At(command, 10), r->m_ptEnd.y());
        }
    }
}

// A picture-style progress bar in each direction, with and without "same size as the picture":
// the terminal renderer of the preview leaves the record (end point and the picture size in
// attribute 13) as the editor drew it, so that a preview never changes what a compile registers.
TEST_F(FlowTest, ProgressBarPictureSizeAgreesBetweenEditorAndPreview)
{
    QImage bar(40, 30, QImage::Format_RGB32);
    bar.fill(qRgb(10, 200, 10));
    ASSERT_TRUE(bar.save(theApp().PictureDir() + QStringLiteral("/bar.bmp")));
    const CYanshiDrawGraph terminal(theApp().PictureDir(), [] { return QDateTime(QDate(2024, 5, 6), QTime(1, 2, 3)); });
    for (int direction = 0; direction < 4; ++direction) {
        for (int same = 0; same < 2; ++same) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << " same size " << same);
            std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
            attr[0] = KIND_PROGRESS_BAR;
            attr[10] = direction << 3; // picture style
            attr[20] = same;
            attr[28] = 1;
            attr[29] = 1;
            auto edited = std::make_shared<CDrawTypeGraph>(QPoint(100, 100), QPoint(160, 200), attr,
                                                           std::array<uint32_t, CDrawTypeGraph::kColorCount>{});
            edited->SetNameSlot(0, "bar.bmp");
            QImage canvas(800, 480, QImage::Format_RGB32);
            {
                platform::gdi::Dc dc(&canvas);
                editor::Draw(*edited, dc);
            }
            const uint32_t size = uint32_t(edited->m_pAttr[13]);
            EXPECT_EQ(size >> 16, direction <= 1 || same ? 40u : 60u);
            EXPECT_EQ(size & 0xFFFF, direction >= 2 || same ? 30u : 100u);
            CDrawTypeGraph previewed = *edited;
            QImage surface = debug::makeSurface(800, 480, 0);
            terminal.Draw(previewed, surface);
            EXPECT_TRUE(previewed == *edited) << "end (" << previewed.m_ptEnd.x() << "," << previewed.m_ptEnd.y()
                                              << ") attribute 13 " << std::hex << previewed.m_pAttr[13];
        }
    }
}
