#pragma once
// The picture and buzzer sub-page of the drawing commands: position and number of a stored
// picture (picture mode) and a button that shows the project's picture registry listing.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace debug {

class SpinButton;

class CTiaoshiJingtaiShezhiDlg : public QWidget
{
    Q_OBJECT

public:
    CTiaoshiJingtaiShezhiDlg(const QString &projectDir, QWidget *parent = nullptr);

    QLineEdit *xEdit = nullptr;        // 1634
    QLineEdit *yEdit = nullptr;        // 1637
    QLineEdit *numberEdit = nullptr;   // 1031
    SpinButton *xSpin = nullptr, *ySpin = nullptr, *numberSpin = nullptr;
    QPushButton *registryButton = nullptr; // 1620 "图片注册"

    // 0 picture: the fields are enabled; 2 buzzer: the buzzer takes no parameters.
    void SetMode(int mode);
    int mode() const { return m_mode; }
    void OnBnClickedPictureRegistry();

private:
    QString m_projectDir;
    int m_mode = 0;
};

} // namespace debug
