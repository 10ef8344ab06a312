#pragma once
// State-text pair: a state number (or a font number in font lists) with its text, used to pass
// lists between control records and their dialogs. Never written to a file.

#include <QString>

class CKongjianZhuangtaiGraph {
public:
    CKongjianZhuangtaiGraph() = default;
    CKongjianZhuangtaiGraph(int nState, QString strText) : m_nState(nState), m_strText(std::move(strText)) {}

    int m_nState = 0;
    QString m_strText;
};
