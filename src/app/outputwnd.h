#pragma once
// The output pane: a docking pane with one tab, "Build", holding the list into which the
// compiler and the project commands write their lines.

#include <QDockWidget>
#include <QListWidget>

class QTabWidget;

// The "Build" list: plain text lines in the order added.
class COutputList : public QListWidget {
    Q_OBJECT

public:
    explicit COutputList(QWidget *parent = nullptr);

    // Empties the list.
    void ResetContent() { clear(); }
    // Scrolls to the last line.
    void ScrollToEnd() { scrollToBottom(); }
    int GetCount() const { return count(); }
    QString GetText(int index) const;
};

class COutputWnd : public QDockWidget {
    Q_OBJECT

public:
    explicit COutputWnd(QWidget *parent = nullptr);

    // Appends one line; it neither repaints nor scrolls.
    void AddBuildString(QString text);
    // Puts the application's regular font on the list.
    void UpdateFonts();

    QTabWidget *m_wndTabs = nullptr;
    COutputList *m_wndOutputBuild = nullptr;

protected:
    bool event(QEvent *e) override;
};
