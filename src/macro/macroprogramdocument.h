#pragma once
// What the macro window knows of its program file and does with it, apart from the widgets:
// the path and caption, the block count N and the model, and the file side of New, Open, Save,
// Compile and the configuration commands. Each operation reads and rewrites the whole file and
// keeps nothing open. A failure returns the text of the message box to show (empty: success).

#include "macro/macroassembler.h"
#include "macro/macroprogramfile.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace macro
{

class MacroProgramDocument
{
  public:
    QString path;
    uint16_t blocks = 1; // N
    int model = 0;
    int programSpace = 20; // K, in units of 1024 bytes
    int inputs = 8;
    int outputs = 11;

    // "宏指令编译器", or "宏指令编译器--" and the path once the window has one.
    QString caption() const;
    // Program space 20, 8 inputs and 11 outputs, for every model.
    void SetModel(int m);

    // A new file at path with the default area and no text (an existing file is replaced).
    QString CreateHzlFile(const QString &filePath);
    // New: the file with the template text; on success the editor text is the template.
    QString New(const QString &chosen, QString *editorText);
    // Open: the path is adopted even when the file cannot be read.
    QString Open(const QString &chosen, QString *editorText);
    // Save: the area and the image stay, the text is replaced.
    QString Save(const QString &editorText);
    // Save As: the text goes to a new file under the chosen path, together with the configuration
    // area and the image of the current file when it can be read (else the default area and no
    // image). The window adopts the new path only when the file was written, so a failure
    // leaves it on its old file.
    QString SaveAs(const QString &chosen, const QString &editorText);

    struct CompileOutcome {
        QString message; // a message box to show, or empty
        bool ran = false;
        bool stored = false; // the text is in the program file
        MacroCompileResult result;
    };
    // Compile: stores the text, assembles it, replaces the image and writes the listing.
    CompileOutcome Compile(const QString &editorText, const QDateTime &now = QDateTime::currentDateTime());

    // Reads the program for a command that needs size bytes of the area (256 or 1024).
    QString readForArea(int size, MacroProgram &program) const;
    // Writes the program back (after a configuration command changed its area).
    QString write(const MacroProgram &program) const;

  private:
    QString failure(FileResult r) const;
};

} // namespace macro
