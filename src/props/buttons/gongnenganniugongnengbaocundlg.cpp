/*
 * Fills the save page with nothing but the shared completion fields, which work directly on the
 * page's own inherited values.
 */
#include "props/buttons/gongnenganniugongnengbaocundlg.h"

#include "app/velm.h"

using namespace props::sheet;
using namespace props::buttons;

CGongnengAnniuGongnengBaocunDlg::CGongnengAnniuGongnengBaocunDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    // The first this is the value block, the second the owning parent.
    m_completion = new CompletionFields(form, 0, this, this);
    form.stretch(6);
    form.finish();
}

void CGongnengAnniuGongnengBaocunDlg::OnInitDialog()
{
    m_completion->Init(theApp().m_nVarRegBytes);
}
