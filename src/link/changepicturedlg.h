#pragma once
// The picture replacement dialog ("图片替换"): the project's pictures on the left, the chosen
// replacements on the right, the COM-port and baud lists, the save/download/alone boxes and
// the buttons. Renaming, recompiling, building BmpXiangsu.byp and the transfer live in
// picturereplace and PictureReplaceDownload; message boxes go through the ui seam.

#include "link/picturereplace.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace devicelink {

class ComPortCombo;
class PictureReplaceDownload;

class CChangePictureDlg : public QDialog
{
    Q_OBJECT

public:
    // Takes the project from the application object; the save step works on its page windows.
    explicit CChangePictureDlg(QWidget *parent = nullptr);
    // A given project and save-step host (not owned; nullptr: the running program's).
    CChangePictureDlg(const PictureProject &project, PictureReplaceHost *host, QWidget *parent = nullptr);
    ~CChangePictureDlg() override;

    PictureReplaceDownload &download() { return *m_download; }
    const QList<PictureReplacement> &replacements() const { return m_replacements; }
    const QList<QByteArray> &pictureNames() const { return m_pictures; }

    void EnumComPorts();
    // Reloads the left list from the picture table; keepRight keeps the right list's rows.
    void LoadPictureList(bool keepRight);
    // The row last clicked in the left list (negative: none).
    void SelectRow(int row);
    int selectedRow() const { return m_selectedRow; }
    void OnBnClickedReplace();
    void OnBnClickedSaveDownload();
    void OnBnClickedStop();
    void OnBnClickedMakeFile();
    void OnBnClickedAlone();

    bool saveFlag() const { return m_bSave; }
    bool downloadFlag() const { return m_bDownload; }
    bool aloneFlag() const { return m_bAlone; }

    // The controls, for keyboard and automation access and for tests.
    QTreeWidget *pictureList() const { return m_left; }
    QTreeWidget *replacementList() const { return m_right; }
    QComboBox *portList() const;
    QComboBox *baudList() const { return m_baud; }
    QCheckBox *saveBox() const { return m_save; }
    QCheckBox *downloadBox() const { return m_downloadBox; }
    QCheckBox *aloneBox() const { return m_alone; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *saveDownloadButton() const { return m_saveDownloadButton; }
    QPushButton *makeFileButton() const { return m_makeFileButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QLineEdit *statusLine() const { return m_status; }

private:
    void build();
    void OnInitDialog();
    void setTransferLook(bool transferring);
    void setStatus(const QString &text);
    void startTransfer();
    QByteArray selectedName() const;

    PictureProject m_project;
    PictureReplaceHost *m_host = nullptr;
    PictureReplaceHost *m_ownHost = nullptr;
    PictureReplaceDownload *m_download = nullptr;

    QList<QByteArray> m_pictures;
    QList<PictureReplacement> m_replacements;
    int m_selectedRow = -1;
    bool m_bSave = true;
    bool m_bDownload = true;
    bool m_bAlone = false;
    QList<unsigned> m_portSlots;
    int m_portIndex = 0;

    QTreeWidget *m_left = nullptr;
    QTreeWidget *m_right = nullptr;
    QPushButton *m_replaceButton = nullptr;
    ComPortCombo *m_ports = nullptr;
    QComboBox *m_baud = nullptr;
    QCheckBox *m_save = nullptr;
    QCheckBox *m_downloadBox = nullptr;
    QCheckBox *m_alone = nullptr;
    QPushButton *m_saveDownloadButton = nullptr;
    QPushButton *m_makeFileButton = nullptr;
    QLineEdit *m_status = nullptr;
    QPushButton *m_stopButton = nullptr;
};

// Command 32902 ("图片替换"): runs the dialog modally over parent.
void RunPictureChange(QWidget *parent = nullptr);

} // namespace devicelink
