// A register file that cannot be read stops a page save before anything is written: the page's
// initial values in that file would otherwise be lost. The box says first that the page was not
// saved, naming it, then which register file could not be read. In a Compile the same file fails
// the run's saves as one: every page file the run wrote gets its old bytes back and the pages stay
// unsaved. Once the file can be read again, the same command saves.

#include "unsavedpage_fixture.h"

using namespace platform::cmd;

namespace
{

// The variable file made larger than any register file is read (a sparse file), and put back.
class UnreadableVariableFile
{
  public:
    explicit UnreadableVariableFile(const QString &path) : m_path(path), m_bytes(*platform::binio::readFile(path))
    {
        QFile f(path);
        m_ok = f.resize(registerconfig::kMaxFileSize + 1);
    }
    ~UnreadableVariableFile() { Restore(); }
    bool active() const { return m_ok; }
    void Restore()
    {
        if (m_ok)
            m_ok = !platform::binio::replaceFile(m_path, m_bytes);
    }

  private:
    QString m_path;
    QByteArray m_bytes;
    bool m_ok = false;
};

enum class Command { Save, Compile };

class RegisterUnreadable : public UnsavedPageTest, public ::testing::WithParamInterface<Command>
{
};

} // namespace

TEST_P(RegisterUnreadable, ThePageIsNotSavedAndTheBoxNamesItBeforeTheFile)
{
    OpenUnsavedPage();
    const Command command = GetParam();
    const int id = command == Command::Save ? ID_FILE_SAVE : ID_COMPILE;
    UnreadableVariableFile unreadable(registerFiles[0]);
    ASSERT_TRUE(unreadable.active());

    ui.messages.clear();
    ASSERT_TRUE(frame->m_pCommands->Execute(id));
    QCoreApplication::processEvents();

    EXPECT_EQ(platform::binio::readFile(pagePath), oldPage) << "the page file is as it was";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetView()->m_arrGraph == shown) << "the window keeps every control";

    const QString told = QStringLiteral("保存文档失败。\n画面文件 %1 未保存。\n无法读取文件 %2")
                             .arg(QDir::toNativeSeparators(pagePath), registerFiles[0]);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.messages[0].text.startsWith(told)) << ui.messages[0].text.toStdString();
    if (command == Command::Compile) {
        const QStringList lines = BuildLines(frame);
        EXPECT_TRUE(lines.contains(QStringLiteral("1> 画面文件“\\P0.kvx”已恢复原状，未保存。")))
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(theApp().m_nBuildSucceeded, 0u);
    }

    // Readable again: the same command writes the page and both buttons' registers, the typed
    // initial value kept.
    unreadable.Restore();
    ui.messages.clear();
    ASSERT_TRUE(frame->m_pCommands->Execute(id));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(PageFileAddresses(pagePath), (QList<int32_t>{100, 999}));
    EXPECT_EQ(PageVariables(registerFiles[0]), (QList<std::pair<uint32_t, uint32_t>>{{100, kTypedInitial}, {999, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Commands, RegisterUnreadable, ::testing::Values(Command::Save, Command::Compile),
                         [](const auto &info) { return info.param == Command::Save ? "Save" : "Compile"; });
