// Waveform data files as the data box takes them: whole, cut at the bound, missing, unreadable,
// and never a buffer sized by the bound rather than by the file.
#include "debug/wavedebug.h"
#include "debug/wavetiaoshidlg.h"

#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace debug;

namespace {

// Writes small files into a temporary folder and reads them back through readWaveDataFile with a
// chosen bound, comparing status, bytes and buffer size. A second test gives the waveform dialog a
// folder in place of a file and checks its message and its text box. The helper reports failures
// with EXPECT because it returns a value, which ASSERT does not allow.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(bytes), bytes.size());
    return f.fileName();
}

} // namespace

TEST(WaveDataFile, ReadsWhatTheFileHoldsUpToTheBound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder exists under its path but cannot be opened as a file, which separates Unreadable
    // from Missing.
    QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));
    struct Case {
        const char *what;
        QString path;
        qsizetype bound;
        WaveDataFile::Status status;
        QByteArray bytes;
    } cases[] = {
        {"small file, real bound", writeFile(dir, QStringLiteral("a.txt"), "01 02 03\r\n"), kMaxWaveDataBytes,
         WaveDataFile::Loaded, "01 02 03\r\n"},
        {"empty file", writeFile(dir, QStringLiteral("e.txt"), ""), kMaxWaveDataBytes, WaveDataFile::Loaded, ""},
        {"exactly the bound", writeFile(dir, QStringLiteral("b.txt"), "0A0B0C0D"), 8, WaveDataFile::Loaded,
         "0A0B0C0D"},
        {"one byte past the bound", writeFile(dir, QStringLiteral("c.txt"), "0A0B0C0D0"), 8, WaveDataFile::Cut,
         "0A0B0C0D"},
        {"far past the bound", writeFile(dir, QStringLiteral("d.txt"), QByteArray(5000, '7')), 3, WaveDataFile::Cut,
         "777"},
        {"missing", dir.filePath(QStringLiteral("none.txt")), kMaxWaveDataBytes, WaveDataFile::Missing, ""},
        {"a folder", dir.filePath(QStringLiteral("folder.txt")), kMaxWaveDataBytes, WaveDataFile::Unreadable, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const WaveDataFile file = readWaveDataFile(c.path, c.bound);
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.bytes, c.bytes);
        // The buffer is what the file gave, never the bound.
        EXPECT_LE(file.bytes.capacity(), qMax<qsizetype>(c.bytes.size(), 64));
    }
}

TEST(WaveDataFile, TheDialogTellsAnUnreadableFile)
{
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data.txt"));
    QDir(dir.path()).mkdir(QStringLiteral("data.txt"));
    CWaveTiaoshiDlg dlg(0);
    dlg.dataEdit->setPlainText(QStringLiteral("FF"));
    // The queued path answers the file choice in OnAddWaveFile. The earlier text FF must be gone
    // afterwards, so a failed load leaves no old data in the box.
    ui.files.push_back(folder);
    dlg.OnAddWaveFile();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Can Not Open ") + folder});
    EXPECT_TRUE(dlg.dataEdit->toPlainText().isEmpty());
}
