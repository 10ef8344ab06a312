/*
 * Builds the dock pane around a single list and keeps that list in the application's font. Lines
 * go straight into the list through AddBuildString, and a font change arriving in event runs
 * UpdateFonts again.
 */
#include "app/outputwnd.h"

#include <QApplication>
#include <QEvent>
#include <QTabWidget>

COutputList::COutputList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("m_wndOutputBuild"));
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets the view reuse one item's size for the whole list, which relies on every line having
    // the same height.
    setUniformItemSizes(true);
}

QString COutputList::GetText(int index) const
{
    // item() returns null for an index out of range, which gives an empty string here.
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

COutputWnd::COutputWnd(QWidget *parent) : QDockWidget(QStringLiteral("Output View"), parent)
{
    setObjectName(QStringLiteral("m_wndOutput"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    m_wndTabs = new QTabWidget(this);
    m_wndTabs->setTabPosition(QTabWidget::South);
    m_wndTabs->setDocumentMode(true);
    m_wndOutputBuild = new COutputList(m_wndTabs);
    // Must follow the creation of the list, which UpdateFonts dereferences unchecked.
    UpdateFonts();
    m_wndTabs->addTab(m_wndOutputBuild, QStringLiteral("Build"));
    setWidget(m_wndTabs);
}

void COutputWnd::AddBuildString(QString text)
{
    m_wndOutputBuild->addItem(text);
}

void COutputWnd::UpdateFonts()
{
    m_wndOutputBuild->setFont(QApplication::font());
    m_wndOutputBuild->update();
}

bool COutputWnd::event(QEvent *e)
{
    // A change of the system's fonts reaches the pane as a font or style change.
    if (e->type() == QEvent::ApplicationFontChange)
        UpdateFonts();
    return QDockWidget::event(e);
}
