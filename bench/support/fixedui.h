#pragma once
// The user of a benchmark: the project file picker is answered with one path, every message is
// counted and answered with its default, everything else is cancelled.

#include "platform/ui.h"

#include <QDialog>
#include <QFont>
#include <QStringList>

class FixedUi : public platform::ui::Ui {
public:
    QString path;
    QStringList messages;
    int messageBox(QWidget *, const platform::ui::Message &m) override
    {
        messages << m.text;
        return m.defaultAnswer;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return path; }
    QStringList openFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> color(QWidget *, uint32_t) override { return std::nullopt; }
    std::optional<QFont> font(QWidget *, const QFont &) override { return std::nullopt; }
    int runModal(QDialog *) override { return QDialog::Rejected; }
};
