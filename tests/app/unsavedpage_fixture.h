#pragma once
// A project on disk whose page P0 (slot 0) holds a bit button on bit 100, with an initial value
// typed into its register record, open in its window with a second bit button on bit 999 that is
// not saved yet. The tests of closing the project and of compiling while a file cannot be written
// start from it.

#include "shell_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "platform/binio.h"
#include "support/failingdisk.h"

#include <utility>

inline std::shared_ptr<CDrawTypeGraph> BitButton(QPoint a, QPoint b, int32_t address, const QByteArray &name)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x69;
    attr[8] = address;
    attr[29] = 1;
    auto r = std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
    r->SetTextSlot(0, name);
    return r;
}

class UnsavedPageTest : public ShellTest
{
  protected:
    static constexpr uint32_t kTypedInitial = 0x1234;

    void OpenUnsavedPage()
    {
        NewProject();
        CVELMApp &app = theApp();
        const QString config = app.ConfigDir();
        registerFiles = QStringList{registerconfig::VariableFilePath(config), registerconfig::StringFilePath(config),
                                    registerconfig::WaveformFilePath(config)};
        pagePath = app.PageFilePath(QStringLiteral("P0"));
        ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "P0"));
        oldPage = CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0xFFFFFF, 0),
                                          {BitButton({10, 10}, {60, 40}, 100, "bit")});
        ASSERT_TRUE(platform::binio::replaceFile(pagePath, oldPage));
        registerconfig::VariableRecord typed;
        typed.type = registerconfig::BitRegister;
        typed.address = 100;
        typed.kind = registerconfig::KindBitButton;
        typed.initial = kTypedInitial;
        ASSERT_TRUE(platform::binio::replaceFile(registerFiles[0], registerconfig::BlockHeader(0, 1, 50) + typed.Pack()));
        ASSERT_TRUE(platform::binio::replaceFile(registerFiles[1], registerconfig::BlockHeader(0, 0, 400)));

        pageFrame = app.OpenPageFrame(pagePath, nullptr);
        ASSERT_NE(pageFrame, nullptr);
        doc = pageFrame->GetDocument();
        doc->GetView()->m_arrGraph.append(BitButton({100, 10}, {160, 40}, 999, "added"));
        doc->SetModifiedFlag(true);
        shown = doc->GetView()->m_arrGraph;
    }

    // Page 0's variable records in the file: bit address and initial value of each, in order.
    static QList<std::pair<uint32_t, uint32_t>> PageVariables(const QString &file, uint16_t pageNumber = 0)
    {
        QList<registerconfig::Block> blocks;
        EXPECT_EQ(registerconfig::ReadBlocks(file, &blocks), registerconfig::ReadStatus::Ok);
        QList<std::pair<uint32_t, uint32_t>> out;
        for (const registerconfig::Block &b : blocks) {
            if (b.page != pageNumber)
                continue;
            for (int i = 0; i < b.count; ++i) {
                const auto r = registerconfig::VariableRecord::Parse(b.record(i));
                out.append({r.address, r.initial});
            }
        }
        return out;
    }

    // The bit addresses of the controls of a page file on disk, in order.
    static QList<int32_t> PageFileAddresses(const QString &path)
    {
        std::shared_ptr<CHuaTypeGraph> record;
        QList<std::shared_ptr<CDrawTypeGraph>> controls;
        const auto bytes = platform::binio::readFile(path);
        EXPECT_TRUE(bytes && CVELMDoc::ReadPageFile(*bytes, &record, &controls));
        QList<int32_t> out;
        for (const auto &c : controls)
            out << c->m_pAttr[8];
        return out;
    }

    static testsupport::FolderSnapshot ProjectFiles()
    {
        return testsupport::SnapshotFolder(theApp().m_strProjectDir);
    }

    QStringList registerFiles; // variable, string, waveform
    QString pagePath;
    QByteArray oldPage;
    CChildFrame *pageFrame = nullptr;
    CVELMDoc *doc = nullptr;
    QList<std::shared_ptr<CDrawTypeGraph>> shown; // the window's controls, the unsaved one included
};
