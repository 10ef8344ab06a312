// Taking picture files into the project's picture folder from the state-pictures page: what
// happens when the copy cannot be made, when the folder is missing and when a name cannot live
// in a record's name slot.

#include "buttonsfixture.h"

#include "props/buttons/weizhishitupiandlg.h"

#include <QFile>

using namespace props::buttons;

namespace
{

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::shared_ptr<CKongjianZhuangtaiGraph> emptyRow()
{
    return std::make_shared<CKongjianZhuangtaiGraph>(0, QString());
}

} // namespace

class PictureIntakeTest : public buttonstest::ButtonsTest
{
  protected:
    QString source(const QString &name, const QByteArray &bytes)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("src"));
        const QString path = m_dir.path() + QStringLiteral("/src/") + name;
        writeFile(path, bytes);
        return path;
    }
    void open(CWeiZhishiTupianDlg &page, int rows)
    {
        for (int i = 0; i < rows; ++i)
            page.m_arrState.append(emptyRow());
        page.OnInitDialog();
    }
};

TEST_F(PictureIntakeTest, UnreadableChoiceKeepsThePictureAlreadyInTheFolder)
{
    // Another control's picture of the same name is in the folder; the chosen file has gone
    // (or cannot be read) by the time it is copied.
    writeFile(pictureDir() + QStringLiteral("lamp.bmp"), "in use");
    const QString gone = source(QStringLiteral("lamp.bmp"), "x");
    QFile::remove(gone);

    CWeiZhishiTupianDlg page;
    open(page, 1);
    ui.fileLists.push_back({gone});
    page.OnSetStatePicture();
    EXPECT_TRUE(ui.messages.isEmpty()); // a failed copy is not reported
    EXPECT_EQ(page.pictureName(0), QStringLiteral("lamp.bmp"));
    EXPECT_EQ(readFile(pictureDir() + QStringLiteral("lamp.bmp")), QByteArray("in use"));
}

TEST_F(PictureIntakeTest, MissingPictureFolderIsMadeForTheCopy)
{
    ASSERT_TRUE(QDir(pictureDir()).removeRecursively());
    CWeiZhishiTupianDlg page;
    open(page, 1);
    ui.fileLists.push_back({source(QStringLiteral("a.png"), "A")});
    page.OnSetStatePicture();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(page.pictureName(0), QStringLiteral("a.png"));
    EXPECT_EQ(readFile(pictureDir() + QStringLiteral("a.png")), QByteArray("A"));
}

TEST_F(PictureIntakeTest, NamesANameSlotCannotHoldEndTheAdd)
{
    struct Case {
        const char *what;
        QString name;
    } const cases[] = {
        {"outside GBK", QString::fromUtf8("\xF0\x9F\x98\x80.png")}, // an emoji
        {"Thai letters", QString::fromUtf8("\xE0\xB8\x81.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        CWeiZhishiTupianDlg page;
        open(page, 3);
        ui.fileLists.push_back(
            {source(QStringLiteral("ok.bmp"), "ok"), source(c.name, "bad"), source(QStringLiteral("z.bmp"), "z")});
        page.OnSetStatePicture();
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{QStringLiteral("名称“%1”含有GBK编码无法保存的字符，请更改").arg(c.name)});
        EXPECT_EQ(page.pictureNames(), (QStringList{"ok.bmp", "", ""}));
        EXPECT_FALSE(QFile::exists(pictureDir() + c.name));
        EXPECT_FALSE(QFile::exists(pictureDir() + QStringLiteral("z.bmp")));
    }
}

TEST_F(PictureIntakeTest, OldCopyThatCannotBeReplacedEndsTheAdd)
{
    // Something that is not a file stands where the copy should go.
    ASSERT_TRUE(QDir(pictureDir()).mkpath(QStringLiteral("b.bmp")));
    CWeiZhishiTupianDlg page;
    open(page, 3);
    ui.fileLists.push_back({source(QStringLiteral("a.bmp"), "a"), source(QStringLiteral("b.bmp"), "b"),
                            source(QStringLiteral("c.bmp"), "c")});
    page.OnSetStatePicture();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("无法替换")));
    EXPECT_EQ(page.pictureNames(), (QStringList{"a.bmp", "", ""}));
    EXPECT_EQ(page.m_nCurState, 1u);
    EXPECT_FALSE(QFile::exists(pictureDir() + QStringLiteral("c.bmp")));
}
