#pragma once
// The real page window and Compile command over pictures on disk: a new project with page 0 open
// in its window, static picture records on it, the Build lines of a compile, and the page's and
// the preview's drawings of a record under another file name.

#include "shell_fixture.h"

#include "app/controlkind.h"
#include "app/drawtypegraph.h"
#include "app/outputwnd.h"
#include "debug/terminalrender.h"
#include "editor/velmview.h"

#include <QDateTime>
#include <QFile>

inline std::shared_ptr<CDrawTypeGraph> StaticPicture(QRect box, const QByteArray &name)
{
    std::array<int32_t, 30> attr{};
    attr[0] = KIND_STATIC_PICTURE;
    attr[28] = 1;
    attr[29] = 1;
    auto r = std::make_shared<CDrawTypeGraph>(box.topLeft(), box.bottomRight() + QPoint(1, 1), attr,
                                              std::array<uint32_t, 10>{});
    r->SetNameSlot(0, name);
    return r;
}

// The error lines among the Build lines.
inline QStringList ErrorLines(const QStringList &lines)
{
    return lines.filter(QStringLiteral("error"));
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class PictureShellTest : public ShellTest {
protected:
    // A new project with page 0 open in its window.
    CVELMView *OpenPage()
    {
        NewProject();
        QueuePage(0u, QStringLiteral("Main"));
        frame->m_pCommands->Execute(platform::cmd::ID_NEW_PAGE);
        EXPECT_EQ(Frames().size(), 1);
        return Frames().isEmpty() ? nullptr : dynamic_cast<CVELMView *>(Frames()[0]->GetDocument()->GetView());
    }
    // A 40 x 40 static picture record named `name` put on the page in the view's window, unsaved.
    std::shared_ptr<CDrawTypeGraph> AddPicture(CVELMView *view, const QByteArray &name)
    {
        auto record = StaticPicture({0, 0, 40, 40}, name);
        view->m_arrGraph.append(record);
        Frames()[0]->GetDocument()->SetModifiedFlag(true);
        return record;
    }
    QString Picture(const QString &name) const { return theApp().PictureDir() + QLatin1Char('/') + name; }
    QString ImagePath() const { return theApp().m_strProjectDir + QStringLiteral("/HuamianBianyi.byp"); }
    QStringList Compile()
    {
        frame->m_wndOutput->m_wndOutputBuild->ResetContent();
        EXPECT_TRUE(frame->m_pCommands->Execute(platform::cmd::ID_COMPILE));
        QCoreApplication::processEvents();
        return BuildLines(frame);
    }
    bool CompileSucceeds() { return Compile().contains(QStringLiteral("1> 生成成功。")); }
    // The page's drawing with the picture record's file named `name`.
    QImage EditorDrawing(CVELMView *view, CDrawTypeGraph &record, const QByteArray &name)
    {
        record.SetNameSlot(0, name);
        view->OnDraw();
        return view->Canvas().copy();
    }
    QImage PreviewDrawing(CDrawTypeGraph record, const QByteArray &name)
    {
        record.SetNameSlot(0, name);
        CYanshiDrawGraph preview(theApp().PictureDir(), [] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)); });
        QImage surface = debug::makeSurface(200, 120, 0x00404040);
        preview.Draw(record, surface);
        return surface;
    }
};
