#pragma once
// The register section and the font registry built from the project's files: the three register
// configuration files ("变量寄存器配置.hex", "波形寄存器配置.hex", "字符串寄存器配置.hex") give the
// initial values of the variable- and string-register images; the user font library
// "UserHZK.hex" gives the 32-byte font registry entries and the fonts to send.

#include "link/downloadsections.h"

namespace devicelink {

class DownloadSectionFiles : public DownloadSectionBuilder
{
public:
    QString WriteRegisterSection(QIODevice &file, qint64 base, const DownloadSizes &sizes,
                                 const QString &configDir) override;
    bool BuildFontRegistry(const QString &configDir, const DownloadSizes &sizes, QByteArray &registry,
                           QList<FontDownloadEntry> &fonts) override;

    // The register section as bytes (frames and both images), or the missing file's name.
    static QString buildRegisterSection(const QString &configDir, const DownloadSizes &sizes, QByteArray &section);
};

} // namespace devicelink
