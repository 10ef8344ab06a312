// The Compile command over a project of many pages on disk, through the running shell: pages open
// in windows are compiled from them (unsaved edits included) and stay open, the others are read
// and saved without a window; page and register files end as page-by-page saves leave them, and
// the run makes one durable write of each register file (writes are counted as the files put in
// place by rename in the watched folders, which is how every safe write ends).

#include "shell_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "platform/binio.h"

#include <QMap>

#include <sys/inotify.h>
#include <unistd.h>

using namespace platform::cmd;

namespace {

// Counts the files renamed into a set of folders, by file name, from construction on.
class ReplacedFiles {
public:
    explicit ReplacedFiles(const QStringList &dirs) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        for (const QString &d : dirs)
            m_watches[inotify_add_watch(m_fd, QFile::encodeName(d).constData(), IN_MOVED_TO)] = d;
    }
    ~ReplacedFiles() { ::close(m_fd); }
    bool ok() const { return m_fd >= 0 && !m_watches.contains(-1); }

    // Path -> number of times it was put in place since the last call.
    QMap<QString, int> Take()
    {
        QMap<QString, int> seen;
        alignas(inotify_event) char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            for (char *p = buf; p < buf + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                if (e->len > 0)
                    ++seen[m_watches.value(e->wd) + QLatin1Char('/') + QFile::decodeName(e->name)];
                p += sizeof(inotify_event) + e->len;
            }
        }
        return seen;
    }

private:
    int m_fd;
    QMap<int, QString> m_watches;
};

std::shared_ptr<CDrawTypeGraph> Record(int kind, QPoint a, QPoint b, std::initializer_list<std::pair<int, int32_t>> attrs,
                                       const QByteArray &name = {})
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    attr[29] = 1;
    for (const auto &[i, v] : attrs)
        attr[i] = v;
    auto r = std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
    r->SetTextSlot(0, name);
    return r;
}

QStringList BuildErrors(CMainFrame *frame)
{
    QStringList lines;
    COutputList *list = frame->m_wndOutput->m_wndOutputBuild;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetText(i).contains(QStringLiteral("error")))
            lines << list->GetText(i);
    return lines;
}

int Total(const QMap<QString, int> &writes)
{
    int n = 0;
    for (int c : writes)
        n += c;
    return n;
}

} // namespace

TEST_F(ShellTest, CompileOfManyPagesKeepsThemOpenAndWritesEachRegisterFileOnce)
{
    NewProject();
    CVELMApp &app = theApp();
    const QString config = app.ConfigDir();
    const QString varPath = registerconfig::VariableFilePath(config);
    const QString strPath = registerconfig::StringFilePath(config);
    const QString wavePath = registerconfig::WaveformFilePath(config);

    // Pages 0..N-1 on disk, none open: a rectangle, a bit button on a variable register, a table on
    // variable and string registers, and on every fifth page a waveform with a channel open.
    constexpr int N = 24;
    QMap<QString, QByteArray> pageFiles;
    for (int p = 0; p < N; ++p) {
        const QString name = QStringLiteral("Page%1").arg(p);
        ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, p, true, name.toLatin1()));
        QList<std::shared_ptr<CDrawTypeGraph>> records = {
            Record(KIND_RECTANGLE, {10, 10}, {200, 100}, {}),
            Record(0x69, {300, 10}, {360, 40}, {{8, 100 + p}}, "bit"),
            Record(0x6E, {300, 50}, {400, 120}, {{9, 10 + p}, {15, 0x00020001}, {17, 0x00010002}}, "tab"),
        };
        if (p % 5 == 0)
            records << Record(0x6C, {0, 200}, {300, 400}, {{12 + p % 8, 1 << 23}}, "wave");
        const QString path = app.PageFilePath(name);
        pageFiles[path] = CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(p, 0, 0, 0x00FFFFFF, 0), records);
    }
    // Page 3's block from an earlier save, with an initial value typed in the register table.
    registerconfig::VariableRecord typed;
    typed.type = registerconfig::BitRegister;
    typed.address = 103;
    typed.kind = registerconfig::KindBitButton;
    typed.initial = 0x1234;
    const QByteArray vars0 = registerconfig::BlockHeader(3, 1, registerconfig::kVarRecordSize) + typed.Pack();
    const QByteArray wave0 = registerconfig::StandardWaveformBlock();
    auto reset = [&] {
        for (auto it = pageFiles.begin(); it != pageFiles.end(); ++it)
            ASSERT_TRUE(platform::binio::replaceFile(it.key(), it.value()));
        ASSERT_TRUE(platform::binio::replaceFile(varPath, vars0));
        ASSERT_TRUE(platform::binio::replaceFile(strPath, {}));
        ASSERT_TRUE(platform::binio::replaceFile(wavePath, wave0));
    };

    // Page 5 gets an unsaved control in its window.
    auto editPage5 = [&] {
        CChildFrame *page5 = app.m_pDocTemplate->FindFrame(app.PageFilePath(QStringLiteral("Page5")));
        ASSERT_NE(page5, nullptr);
        CVELMDoc *doc = page5->GetDocument();
        doc->GetView()->m_arrGraph.append(Record(0x69, {400, 10}, {460, 40}, {{8, 999}}, "added"));
        doc->SetModifiedFlag(true);
    };

    // Page by page in page order, as Save All of every page leaves them.
    reset();
    app.OnOpenAllPage();
    ASSERT_EQ(Frames().size(), N);
    editPage5();
    app.OnSaveAll();
    const QByteArray vars = ReadAll(varPath), strs = ReadAll(strPath), wave = ReadAll(wavePath);
    QList<registerconfig::Block> blocks;
    ASSERT_TRUE(registerconfig::ParseBlocks(vars, &blocks));
    ASSERT_EQ(blocks.size(), N);
    EXPECT_EQ(blocks[3].page, 3);
    EXPECT_EQ(blocks[3].records.mid(6, 4), QByteArray::fromHex("34120000")) << "page 3's typed value kept";
    EXPECT_EQ(blocks[5].count, 4); // the button, the table's two and the added button
    QList<registerconfig::Block> strings;
    ASSERT_TRUE(registerconfig::ParseBlocks(strs, &strings));
    ASSERT_EQ(strings.size(), N);
    EXPECT_EQ(strings[0].count, 2);
    ASSERT_NE(wave, wave0);
    QMap<QString, QByteArray> savedPages;
    for (auto it = pageFiles.begin(); it != pageFiles.end(); ++it)
        savedPages[it.key()] = ReadAll(it.key());
    ASSERT_NE(savedPages[app.PageFilePath(QStringLiteral("Page5"))], pageFiles[app.PageFilePath(QStringLiteral("Page5"))]);
    app.CloseAllPages();
    ASSERT_TRUE(Frames().isEmpty());

    // The same pages compiled.
    reset();
    for (int p : {5, 7})
        ASSERT_NE(app.OpenPageFrame(app.PageFilePath(QStringLiteral("Page%1").arg(p)), nullptr), nullptr);
    editPage5();
    const QList<CChildFrame *> open = Frames();
    ASSERT_EQ(open.size(), 2);
    const QStringList recent = app.m_recentFiles;
    ReplacedFiles replaced({app.m_strProjectDir, config});
    ASSERT_TRUE(replaced.ok());
    ui.messages.clear();
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
    QCoreApplication::processEvents();
    const QMap<QString, int> writes = replaced.Take();

    EXPECT_EQ(ReadAll(varPath), vars);
    EXPECT_EQ(ReadAll(strPath), strs);
    EXPECT_EQ(ReadAll(wavePath), wave);
    for (auto it = savedPages.begin(); it != savedPages.end(); ++it)
        {
            const QByteArray got = ReadAll(it.key());
            qsizetype at = 0;
            while (at < got.size() && at < it.value().size() && got[at] == it.value()[at])
                ++at;
            EXPECT_EQ(got, it.value()) << it.key().toStdString() << " first difference at " << at << " sizes " << got.size() << " " << it.value().size() << " got " << got.mid(at, 8).toHex().toStdString() << " want " << it.value().mid(at, 8).toHex().toStdString();
        }
    EXPECT_EQ(writes.value(varPath), 1);
    EXPECT_EQ(writes.value(strPath), 1);
    EXPECT_EQ(writes.value(wavePath), 1);
    EXPECT_LE(Total(writes), N + 20) << QStringList(writes.keys()).join(QLatin1Char('|')).toStdString();
    for (auto it = pageFiles.begin(); it != pageFiles.end(); ++it)
        EXPECT_EQ(writes.value(it.key()), 1) << it.key().toStdString(); // every page saved once

    // What the user sees: the open pages stay open, saved, the last one compiled in front; no
    // window was opened for the others and the recent-file list is as it was.
    EXPECT_EQ(Frames(), open);
    for (CChildFrame *f : open)
        EXPECT_FALSE(f->GetDocument()->IsModified()) << f->GetDocument()->GetPathName().toStdString();
    EXPECT_EQ(frame->MDIGetActive(), open[1]);
    EXPECT_TRUE(open[1]->isVisible());
    EXPECT_EQ(app.m_recentFiles, recent);
    EXPECT_EQ(app.m_nOpenPages, 2u);
    EXPECT_EQ(app.m_nBuildErrors, 1u) << BuildErrors(frame).join(QLatin1Char('|')).toStdString();
}
